/*
 * Steps a scene at a fixed 1/60 s and checks that move, rotate, scale and shake tweens bring
 * transforms to their targets. Each test starts tweens, advances by a number of frames worked out
 * from the duration, then reads the transform, so 0.5 s is 30 frames. End values are mostly
 * compared exactly, while rotations and values seen through a parent get a tolerance. The shake
 * tests share a helper that records the path, and they depend on the random source the fixture
 * seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.h"

using namespace Eng;
using TweenTesting::TweenFixture;

namespace {

class TransformTweensTest : public TweenFixture {
 protected:
  // Local positions of a shake, frame by frame, until it ends.
  std::vector<Vec3> Shake(Transform& t, float duration, const Vec3& strength, float randomness = 90.0f,
                          bool fadeOut = true) {
    Tween s = Tweens::ShakePosition(t, duration, strength, 10, randomness, false, fadeOut);
    std::vector<Vec3> path;
    // The cap of 600 frames (10 s) makes a shake that never ends fail its length check instead of
    // hanging the test. Positions are read after each step, so the frame that ends the shake is in
    // the path too and path.back() is the resting place.
    for (int i = 0; i < 600 && s.IsActive(); ++i) {
      Frames(1);
      path.push_back(t.localPosition());
    }
    return path;
  }
};

TEST_F(TransformTweensTest, MovesReachWorldAndLocalTargetsUnderAMovedParent) {
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetPosition(Vec3(10, 0, 0));
  auto& child = scene.CreateObject("child", &parent.transform());
  Transform& t = child.transform();
  Tweens::Move(t, Vec3(1, 2, 3), 0.5f);
  Frames(30);
  EXPECT_EQ(t.position(), Vec3(1, 2, 3));
  Tweens::MoveLocal(t, Vec3(1, 2, 3), 0.5f);
  Frames(30);
  EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
  // Local (1, 2, 3) under a parent at x = 10 is (11, 2, 3) in the world. The world value is
  // computed through the parent, hence the tolerance.
  EXPECT_NEAR(glm::length(t.position() - Vec3(11, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(TransformTweensTest, SingleAxisMovesLeaveTheOtherAxesToOthers) {
  auto& obj = scene.CreateObject("arrow");
  Transform& t = obj.transform();
  t.SetPosition(Vec3(1, 7, 2));
  // A bob on the local height that loops for ever, while x and z are tweened and set.
  Tween bob = Tweens::MoveLocalY(t, 6.0f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  Tweens::MoveX(t, 4.0f, 0.5f);
  Tweens::MoveZ(t, -2.0f, 0.25f);
  // The z move ends after 15 frames and must then stay put while the x move and the bob go on
  // writing to the same transform.
  Frames(30);
  EXPECT_EQ(t.position().x, 4.0f);
  EXPECT_EQ(t.position().z, -2.0f);
  // At frame 30 the bob is 12 frames into its second leg of 18, on the way from 6 back to 7, so
  // only the range is checked here.
  EXPECT_GE(t.position().y, 6.0f);
  EXPECT_LE(t.position().y, 7.0f);
  Frames(6);  // 36 frames = 0.6 s = two legs of the bob
  EXPECT_FLOAT_EQ(t.position().y, 7.0f);
  EXPECT_TRUE(bob.IsActive());
}

TEST_F(TransformTweensTest, RotationsTurnTheShortWayOrPastAFullTurnWhenAsked) {
  // With a linear curve half the time is half the angle, which the checks partway through a turn
  // rely on.
  TweenManager::defaultEase = Ease::Linear;
  auto& obj = scene.CreateObject("rig");
  Transform& t = obj.transform();

  t.SetEulerAngles(Vec3(0, 350, 0));
  Tweens::Rotate(t, Vec3(0, 10, 0), 0.5f);
  Frames(15);
  // Yaw wraps, so a heading near 0 may read as 359.99. DeltaAngle measures the distance across the
  // wrap.
  EXPECT_NEAR(Math::DeltaAngle(t.eulerAngles().y, 0.0f), 0.0f, 1e-2f) << "through 0, not through 180";
  Frames(15);
  EXPECT_LT(Math::Angle(t.rotation(), Math::Euler(0, 10, 0)), 1e-2f);

  t.SetLocalEulerAngles(Vec3(0, 0, 0));
  // As an orientation 720 degrees equals 0, so a turn by the short way would have nowhere to go.
  // Sampling every quarter second proves that both full turns are made.
  Tweens::RotateLocal(t, Vec3(0, 720, 0), 1.0f, Tweens::RotateMode::FastBeyond360);
  std::vector<float> yaws;
  for (int i = 0; i < 4; ++i) {
    Frames(15);
    yaws.push_back(t.localEulerAngles().y);
  }
  // A quarter of 720 each quarter second: 180, 360 (=0), 540 (=180), 720 (=0).
  EXPECT_NEAR(yaws[0], 180.0f, 0.1f);
  EXPECT_NEAR(Math::DeltaAngle(yaws[1], 0.0f), 0.0f, 0.1f);
  EXPECT_NEAR(yaws[2], 180.0f, 0.1f);
  EXPECT_NEAR(Math::DeltaAngle(yaws[3], 0.0f), 0.0f, 0.1f);

  // Turning to face backwards, from a pitched-up start, in local space under a turned parent.
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetEulerAngles(Vec3(0, 90, 0));
  auto& agent = scene.CreateObject("agent", &parent.transform());
  agent.transform().SetLocalEulerAngles(Vec3(20, 0, 0));
  // Rotate takes a world target: the agent starts with its parent's yaw of 90 and its own pitch of
  // 20, and must lose both.
  Tweens::Rotate(agent.transform(), Vec3(0, -180, 0), 0.2f);
  Frames(12);
  // A yaw of -180 and one of 180 are the same orientation, so the angle between the rotations is
  // compared, not the Euler values.
  EXPECT_LT(Math::Angle(agent.transform().rotation(), Math::Euler(0, 180, 0)), 1e-2f);
}

TEST_F(TransformTweensTest, ScaleReachesItsTargetAndKillByTransformStopsOnlyThatTransform) {
  auto& a = scene.CreateObject("hand");
  auto& b = scene.CreateObject("touchArea");
  Tweens::Scale(a.transform(), 0.8f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  Tweens::MoveLocal(a.transform(), Vec3(0, 1, 0), 0.3f);
  Tween tb = Tweens::Scale(b.transform(), 1.5f, 0.3f).SetLoops(-1, LoopType::Yoyo);
  Frames(18);
  // Frame 18 is the end of the first yoyo leg, where the scale sits exactly on 0.8. The move has
  // the same length and ends on the same frame.
  EXPECT_EQ(a.transform().localScale(), Vec3(0.8f));
  EXPECT_TRUE(Tweens::IsTweening(a.transform()));
  EXPECT_EQ(Tweens::Kill(a.transform()), 1) << "the move has finished already";
  EXPECT_FALSE(Tweens::IsTweening(a.transform()));
  EXPECT_TRUE(tb.IsActive());
  Frames(18);
  // Frame 36 closes b's second leg, back at the starting scale. Killing a's tweens has not
  // disturbed it.
  EXPECT_EQ(b.transform().localScale(), Vec3(1.0f));
  // The object's life token reaches the same tweens.
  EXPECT_EQ(tweens().KillTweensOf(b.LifeToken()), 1);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TransformTweensTest, ShakeStaysWithinItsStrengthAndComesBackExactly) {
  struct Case {
    float duration;
    Vec3 strength;
    float randomness;
    bool fadeOut;
  } cases[] = {
      {0.4f, Vec3(0.4f), 90.0f, true},  // a tapped tile
      {1.0f, Vec3(0.5f, 0.0f, 0.2f), 180.0f, false},
      {0.25f, Vec3(2.0f), 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "duration " << c.duration);
    auto& tile = scene.CreateObject("tile");
    const Vec3 rest(3.0f, 0.5f, -2.0f);
    tile.transform().SetLocalPosition(rest);
    const std::vector<Vec3> path = Shake(tile.transform(), c.duration, c.strength, c.randomness, c.fadeOut);
    // The three cases give 24, 60 and 15 frames. Rounding is needed because 0.4f * 60 isn't
    // exactly 24, and the assert stops the test before path.back() could be called on an empty
    // path.
    ASSERT_EQ(static_cast<int>(path.size()), static_cast<int>(std::lround(c.duration * 60)))
        << "made between frames, it ends after its duration in frames";
    float widest = 0.0f;
    for (const Vec3& p : path) {
      const Vec3 off = glm::abs(p - rest);
      // The limit holds for each axis by itself, so in the second case, with strength 0 on y, the
      // height may not move beyond the tolerance.
      for (int axis = 0; axis < 3; ++axis) EXPECT_LE(off[axis], c.strength[axis] + 1e-5f);
      widest = std::max(widest, glm::length(off));
    }
    // For strength 0.4 on each axis the length is about 0.69, so some frame must stray more than
    // about 0.21 from rest.
    EXPECT_GT(widest, 0.3f * glm::length(c.strength)) << "it does shake";
    EXPECT_EQ(path.back(), rest) << "back exactly where it started";
    scene.DestroyImmediate(tile);
  }
}

TEST_F(TransformTweensTest, ShakeIsTheSameForTheSameSeed) {
  auto& tile = scene.CreateObject("tile");
  // Seeding right before each shake makes the random sequence start afresh. The tile returns to
  // its rest after each run, so the paths differ only through the seed.
  Random::Seed(42);
  const auto first = Shake(tile.transform(), 0.4f, Vec3(0.4f));
  Random::Seed(42);
  const auto again = Shake(tile.transform(), 0.4f, Vec3(0.4f));
  Random::Seed(43);
  const auto other = Shake(tile.transform(), 0.4f, Vec3(0.4f));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST_F(TransformTweensTest, AFadingShakeDiesDown) {
  auto& tile = scene.CreateObject("tile");
  const auto path = Shake(tile.transform(), 1.0f, Vec3(1.0f));
  // Measures the position itself as the offset, which works because the tile rests at the origin.
  auto widest = [&path](size_t from, size_t to) {
    float w = 0.0f;
    for (size_t i = from; i < to; ++i) w = std::max(w, glm::length(path[i]));
    return w;
  };
  // Of the 60 frames, the first 20 must reach more than twice as far as the last 15.
  EXPECT_GT(widest(0, 20), 2.0f * widest(path.size() - 15, path.size()));
}

TEST_F(TransformTweensTest, ShakingADestroyedObjectStopsQuietly) {
  auto& tile = scene.CreateObject("tile");
  int updates = 0;
  Tween s = Tweens::ShakePosition(tile.transform(), 1.0f, 0.4f).OnUpdate([&] { ++updates; });
  Frames(5);
  scene.Destroy(tile);  // at the end of this frame
  Frames(1);
  // Counted after the frame that carries out the destruction, so an update within that frame is
  // allowed but none later.
  const int before = updates;
  Frames(60);
  EXPECT_EQ(updates, before);
  EXPECT_FALSE(s.IsActive());
}

}  // namespace
