// The "reduce motion" setting, played through the real game headless: the camera holds the
// board still while the character walks, cuts to a turned view instead of swinging there,
// does not shake, and the win throws a few papers gently instead of a cloud.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/camera/CameraShake.h"
#include "game/flow/LevelCommonData.h"
#include "scenario/PiecesScenarioFixture.h"
#include "support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;

// Each test runs twice, with the setting off and on. The run with it off is the control: it must
// show the lean, swing, shake or cloud of papers, so that their absence in the other run proves
// something.
class ReduceMotion : public ::testing::TestWithParam<bool> {
 protected:
  void Boot(const std::string& level) {
    GameHarness::Options o;
    o.scene.levelFile = level;
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->built()) << h->buildError;
    h->Frames(1);
    // Set before the start button is tapped, so the start and all play after it already run under
    // the setting.
    h->progress().IsReduceMotionOn(GetParam());
    ASSERT_TRUE(h->RunUntil([&] { return h->Widget("TapToStartButton") != nullptr; }, 8.0f));
    ASSERT_TRUE(h->TapWidget("TapToStartButton"));
    h->Seconds(1.5f);  // the view settles after the start
  }
  Vantrel::Scripts::Elements::LevelElement& Level() { return *h->gameData().currentLevelElement.Get(); }
  Eng::Vec3 TileAt(int x, int y) { return Level().gridElements->GetGrid(x, y)->transform().position(); }
  Eng::Transform& Camera() { return Eng::Camera::main(h->scene())->transform(); }

  std::unique_ptr<GameHarness> h;
};

TEST_P(ReduceMotion, TheCameraHoldsStillCutsItsTurnsAndDoesNotShake) {
  const bool reduced = GetParam();
  // The quay corner: a straight walk along the quay, then the corner tile turns the view.
  Boot(piecesscenario::StarterLevel("03-turn.level"));
  const Eng::Vec3 before = Camera().position();
  h->TouchWorld(TileAt(4, 0));
  // The largest distance from the starting position over all 150 frames, not the last one, so a
  // lean that has eased back by the end of the walk still counts.
  float drift = 0.0f;
  for (int frame = 0; frame < 150; ++frame) {
    h->Frames(1);
    drift = std::max(drift, glm::length(Camera().position() - before));
  }
  if (reduced) EXPECT_LT(drift, 0.025f) << "the camera follows the walk";
  else EXPECT_GT(drift, 0.04f) << "the camera never leaned after the walk: the test shows nothing";

  // Cleared so that the RotateCamera awaited below can only come from the second walk, onto the
  // corner tile.
  h->ClearRecord();
  const Eng::Quat turning = Camera().rotation();
  h->TouchWorld(TileAt(5, 0));
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::RotateCamera); }, 4.0f));
  h->Frames(2);
  // Taken two frames after the turn is announced: a cut has already arrived by then, while a swing
  // has most of its way to go.
  const Eng::Quat cut = Camera().rotation();
  h->Seconds(2.0f);
  // The degrees still to turn after that early sample: near 0 for a cut, over 5 for a swing. A
  // view that never turned would also give 0, so the next check asks for more than 10 degrees in
  // all.
  const float left = Eng::Math::Angle(cut, Camera().rotation());
  EXPECT_GT(Eng::Math::Angle(turning, Camera().rotation()), 10.0f) << "the view did not turn";
  if (reduced) EXPECT_LT(left, 1.0f) << "the view swings round instead of cutting";
  else EXPECT_GT(left, 5.0f) << "the turn was a cut without the setting";

  auto* shaker = Vantrel::Scripts::Elements::CameraShake::Instance();
  ASSERT_NE(shaker, nullptr);
  Vantrel::NotificationParam shake(ProjectUtility::Engine::Core::NotificationRelated::Mode::floatData);
  shake.floatData->push_back(0.3f);
  shake.floatData->push_back(0.2f);
  h->Send(Notification::ShakeCamera, &shake);
  // Looked at only two frames in, while a shake that was let through is still running.
  h->Frames(2);
  EXPECT_EQ(shaker->IsShaking(), !reduced);
}

TEST_P(ReduceMotion, TheWinThrowsAFewPapersGently) {
  const bool reduced = GetParam();
  Boot(std::string(VANTREL_SOURCE_DIR) + "/content/levels/01-pond.level");
  h->Send(Notification::LevelCompleteAnim);
  // The most papers alive at once in a single emitter, not their sum: two emitters holding 10 each
  // give 10, within the limit of 12.
  int most = 0;
  float fastest = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    h->Frames(1);
    for (const auto& c : Level().GetConfettiList()) {
      const auto& papers = c->GetComponent<Eng::ParticleSystem>()->particles();
      most = std::max(most, static_cast<int>(papers.size()));
      for (const Eng::Particle& p : papers) fastest = std::max(fastest, glm::length(p.velocity));
    }
  }
  if (reduced) {
    EXPECT_LE(most, 12);
    EXPECT_LT(fastest, 5.0f);
  } else {
    EXPECT_GT(most, 40);
  }
}

// The generator turns the bool into the end of the test's name, Full for false and Reduced for
// true, so a failure tells which setting it ran under.
INSTANTIATE_TEST_SUITE_P(Setting, ReduceMotion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Reduced" : "Full");
                         });

}  // namespace
