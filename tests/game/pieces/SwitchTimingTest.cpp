// Switch plates on a bare scene: when their parts move, what they send and when, and what
// a second press does.
#include <gtest/gtest.h>

#include "PiecesFixture.h"
#include "game/board/GridAction.h"

namespace piecestest {
namespace {

using Vantrel::Scripts::Elements::MoveGridAction;
using Vantrel::Scripts::Elements::RotateGridAction;
using Vantrel::Scripts::Elements::SpikeGridAction;

// Presses plates by calling OnMakeAction directly, with no character or board involved, then steps
// the scene and reads the recorder.
class SwitchTiming : public PiecesTest {
 protected:
  // Creates a part at the origin with a tile box as its child, so the tile travels with whatever
  // the plate does to the part. The plate comes back unlinked: the test sets its target.
  template <class T>
  T& Plate(Eng::SceneObject*& part) {
    part = &scene->CreateObject("Part");
    Box("PartTile", Eng::Vec3(0.0f), Eng::Vec3(1.0f, 0.2f, 1.0f), 7).transform().SetParent(&part->transform(), true);
    return scene->CreateObject("Plate").AddComponent<T>();
  }
};

TEST_F(SwitchTiming, AMovingPlateSlidesItsPartOnceAndReportsTheMoveWhenItEnds) {
  Eng::SceneObject* part = nullptr;
  auto& plate = Plate<MoveGridAction>(part);
  part->transform().SetPosition({2.0f, 0.0f, 3.0f});
  plate.target = part;
  plate.targetPosition = {2.0f, 0.0f, 1.0f};
  Frames(1);
  const double pressed = Eng::Time::time;
  plate.OnMakeAction();
  Seconds(0.25f);
  plate.OnMakeAction();  // pressed again while sliding
  Seconds(0.5f);
  plate.OnMakeAction();  // and after
  Seconds(0.5f);
  // Three presses, at 0, 0.25 and 0.75 s, must leave one report. A plate that restarted its slide
  // would send a second or a late one.
  auto moves = recorder->Of(Notification::GridMoveUpdate);
  ASSERT_EQ(moves.size(), 1u);
  // The report can only come on a frame, hence the tolerance of one and a half frames.
  EXPECT_NEAR(moves[0].time - pressed, MoveGridAction::kMoveDuration, 1.5 / 60.0);
  ASSERT_EQ(moves[0].vectors.size(), 2u);
  EXPECT_EQ(moves[0].vectors[0], Eng::Vec3(2.0f, 0.0f, 3.0f));
  EXPECT_EQ(moves[0].vectors[1], Eng::Vec3(2.0f, 0.0f, 1.0f));
  // Compared exactly: the slide has to finish on the target position itself, not merely near it.
  EXPECT_EQ(part->transform().position(), plate.targetPosition);
  auto emoji = recorder->Of(Notification::ShowEmoji);
  ASSERT_EQ(emoji.size(), 1u);
  EXPECT_EQ(emoji[0].ints, (std::vector<int32_t>{2}));
}

TEST_F(SwitchTiming, ATurningPlateEndsExactlyOnItsAnglesAfterOneSecond) {
  Eng::SceneObject* part = nullptr;
  auto& plate = Plate<RotateGridAction>(part);
  plate.target = part;
  plate.rotateAngle = {0.0f, 90.0f, 0.0f};
  Frames(1);
  plate.OnMakeAction();
  Seconds(0.5f);
  const float halfway = Eng::Math::Angle(part->transform().localRotation(), Eng::Math::Euler(plate.rotateAngle));
  // The part starts 90 degrees away from its goal. The wide bounds prove that it is turning
  // gradually without fixing the shape of the motion.
  EXPECT_GT(halfway, 10.0f);
  EXPECT_LT(halfway, 80.0f);
  Seconds(0.6f);
  EXPECT_EQ(part->transform().localEulerAngles(), plate.rotateAngle);
  // New angles make a second turn visible; with the old ones the part would end in the same place
  // either way.
  plate.rotateAngle = {0.0f, 180.0f, 0.0f};
  plate.OnMakeAction();  // used: nothing more turns
  Seconds(1.2f);
  EXPECT_EQ(part->transform().localEulerAngles(), Eng::Vec3(0.0f, 90.0f, 0.0f));
}

TEST_F(SwitchTiming, ACameraTurningPlateTurnsTheCameraFirstAndItsPartLater) {
  Eng::SceneObject* part = nullptr;
  auto& plate = Plate<RotateGridAction>(part);
  plate.target = part;
  plate.rotateAngle = {0.0f, 90.0f, 0.0f};
  plate.isCameraRotate = true;
  plate.camRotValue = {40.0f, 30.0f, 0.0f};
  plate.isCameraShake = true;
  plate.shakeDuration = 0.3f;
  plate.shakeMagnitude = 0.2f;
  Frames(1);
  const double pressed = Eng::Time::time;
  plate.OnMakeAction();
  // Read before another frame runs, so the camera's turn must be sent inside the press itself,
  // whereas the shake must not be.
  auto turns = recorder->Of(Notification::RotateCamera);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].vectors, (std::vector<Eng::Vec3>{plate.camRotValue}));
  EXPECT_TRUE(recorder->Of(Notification::ShakeCamera).empty());
  Seconds(0.5f);
  EXPECT_EQ(part->transform().localEulerAngles(), Eng::Vec3(0.0f)) << "the part waits for the camera";
  // The part is still at rest after 0.5 s and the shake has arrived by 0.6 s, which brackets the
  // camera's lead.
  Seconds(0.1f);
  auto shakes = recorder->Of(Notification::ShakeCamera);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_NEAR(shakes[0].time - pressed, RotateGridAction::kCameraLead, 1.5 / 60.0);
  Seconds(1.2f);
  EXPECT_NEAR(Eng::Math::Angle(part->transform().localRotation(), Eng::Math::Euler(plate.rotateAngle)), 0.0f, 0.5f);
}

TEST_F(SwitchTiming, SpikesFlipAtEveryPressAndTheirHolderFollowsTheirState) {
  auto& plate = scene->CreateObject("Plate").AddComponent<SpikeGridAction>();
  Eng::SceneObject& spikes = scene->CreateObject("Spikes");
  // Starts the spikes raised, to agree with a plate whose first press lowers them.
  spikes.transform().SetLocalPosition({0.0f, SpikeGridAction::kUpHeight, 0.0f});
  Eng::SceneObject& holder = Box("Trap", Eng::Vec3(0.0f), Eng::Vec3(0.8f), 0);
  Eng::SceneObject& fx = scene->CreateObject("FX");
  plate.spikeObj = &spikes;
  plate.trapHolderObj = &holder;
  plate.switchFX = &fx;
  plate.duration = 1.0f;
  Frames(1);

  plate.OnMakeAction();  // down
  EXPECT_FALSE(plate.spikeOpen);
  EXPECT_FALSE(fx.activeSelf());
  // With a duration of 1 s, the checks at 0.9 and 1.1 s sit on either side of the end of the
  // descent. Layer 0 blocks the cell and layer 8 opens it.
  Seconds(0.9f);
  EXPECT_EQ(holder.layer(), 0) << "still blocking while the spikes sink";
  Seconds(0.2f);
  EXPECT_EQ(spikes.transform().localPosition().y, 0.0f);
  EXPECT_EQ(holder.layer(), 8);

  // The two directions differ on purpose: sinking opens the cell only at the end, rising shuts it
  // at the start, so it is never open while the spikes move.
  plate.OnMakeAction();  // up: blocking at once
  EXPECT_TRUE(plate.spikeOpen);
  EXPECT_EQ(holder.layer(), 0);
  Seconds(1.1f);
  EXPECT_EQ(spikes.transform().localPosition().y, SpikeGridAction::kUpHeight);
  EXPECT_TRUE(fx.activeSelf());

  // Pressed twice in quick succession: down and straight back up, so the cell never opens.
  plate.OnMakeAction();
  // The second press falls inside the 1 s descent. The 1.5 s that follow outlast both moves, so a
  // first move that still finished and set layer 8 would show below.
  Seconds(0.3f);
  plate.OnMakeAction();
  Seconds(1.5f);
  EXPECT_TRUE(plate.spikeOpen);
  EXPECT_EQ(holder.layer(), 0);
  EXPECT_EQ(spikes.transform().localPosition().y, SpikeGridAction::kUpHeight);
  EXPECT_TRUE(recorder->Of(Notification::ShowEmoji).empty()) << "spikes show no reaction";
}

}  // namespace
}  // namespace piecestest
