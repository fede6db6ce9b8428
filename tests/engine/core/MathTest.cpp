#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Math.h"

using namespace Eng;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerFollowsTheWorldConvention) {
  // Checking both forward and right fixes the whole rotation; forward alone would miss roll, which
  // leaves +z where it is.
  struct Case {
    Vec3 euler;
    Vec3 forward;
    Vec3 right;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},   // yaw turns +z toward +x
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},   // pitch looks down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},    // roll turns +x toward +y
      {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const Quat q = Math::Euler(c.euler);
    ExpectVec(Math::Forward(q), c.forward);
    ExpectVec(Math::Right(q), c.right);
  }
}

TEST(MathTest, ToEulerInvertsEulerAwayFromThePoles) {
  const Vec3 cases[] = {{10, 20, 30}, {45, 270, 0}, {350, 5, 180}, {0, 180, 0}, {30, 0, 300}};
  for (const Vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    // Compares the rotations, not the angles, because different Euler triples can describe the
    // same rotation.
    const Quat back = Math::Euler(Math::ToEuler(Math::Euler(e)));
    EXPECT_LT(Math::Angle(back, Math::Euler(e)), 1e-2f);
  }
  // Negative angles come back in the 0 to 360 range, so -90 is reported as 270.
  ExpectVec(Math::ToEuler(Math::Euler({0, -90, 0})), {0, 270, 0});
}

TEST(MathTest, LookRotationSlerpAngleRotateTowards) {
  ExpectVec(Math::Forward(Math::LookRotation({1, 0, 0})), {1, 0, 0});
  ExpectVec(Math::ToEuler(Math::LookRotation({1, 0, 0})), {0, 90, 0});
  const Quat a = Math::Identity(), b = Math::Euler(0, 90, 0);
  EXPECT_NEAR(Math::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Math::Angle(a, Math::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Math::Angle(a, Math::RotateTowards(a, b, 30.0f)), 30.0f, 1e-3f);
  // The step of 200 is more than the 90 between them, and the result stops at the target instead
  // of overshooting.
  EXPECT_NEAR(Math::Angle(Math::RotateTowards(a, b, 200.0f), b), 0.0f, 1e-3f);
  // straight up: no crash, still a unit rotation pointing up
  ExpectVec(Math::Forward(Math::LookRotation({0, 1, 0})), {0, 1, 0});
}

TEST(MathTest, SmallHelpers) {
  // The difference takes the short way round: 350 to 10 is +20 across the wrap, not -340.
  EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Math::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
  // A step longer than the remaining distance ends exactly on the target.
  ExpectVec(Math::MoveTowards(Vec3(0), Vec3(0, 0, 1), 5.0f), {0, 0, 1});
}

}  // namespace

// A guard's cone is a fan: the apex, then the points along its arc. The board key counts a
// cell as watched only strictly inside it; the level tools also warn of cells that graze it.
TEST(MathTest, PolygonInsideAndNear) {
  const std::vector<Vec2> fan = {{0, 0}, {4, -2}, {4, 2}};
  struct Case {
    Vec2 p;
    bool inside, nearHalf;
  } cases[] = {
      {{2, 0}, true, true},       // in the middle
      {{3.9f, 1.8f}, true, true}, // just inside a corner
      {{2, 1.2f}, false, true},   // outside, 0.18 from the upper edge
      {{-0.4f, 0}, false, true},  // behind the apex, within the margin
      {{-1, 0}, false, false},    // behind the apex, beyond it
      {{5, 0}, false, false},     // past the arc
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::InsidePolygon(c.p, fan), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(Math::NearPolygon(c.p, fan, 0.5f), c.nearHalf) << c.p.x << "," << c.p.y;
  }
  EXPECT_FALSE(Math::InsidePolygon({0, 0}, {{0, 0}, {1, 1}}));  // two corners bound nothing
  EXPECT_FLOAT_EQ(Math::SegmentDistance({0, 3}, {-1, 0}, {1, 0}), 3.0f);
  EXPECT_FLOAT_EQ(Math::SegmentDistance({4, 0}, {-1, 0}, {1, 0}), 3.0f);
  EXPECT_FLOAT_EQ(Math::SegmentDistance({2, 2}, {1, 1}, {1, 1}), std::sqrt(2.0f));
}
