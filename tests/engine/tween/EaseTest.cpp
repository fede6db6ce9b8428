/*
 * Checks the easing curves by the properties they share and by a few exact values. Every curve in
 * Easing::kAll is tested at and near its ends, while the table of families links the in, out and
 * in-out forms so that they can be compared with one another. Sampling then separates curves that
 * stay within 0..1 from those meant to leave it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

using namespace Eng;

namespace {

struct Family {
  Ease in, out, inOut;
  bool overshoots;
};

// Bounce is not marked as overshooting: it goes up and down but stays within 0..1. Linear has no
// in and out forms and so is not listed.
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine, false},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, false},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, false},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, false},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, false},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, false},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, false},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack, true},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, true},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, false},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndGetsThereContinuously) {
  for (Ease e : Easing::kAll) {
    SCOPED_TRACE(Easing::Name(e));
    EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
    // The pinned ends must not hide a jump: the formula itself has to arrive there.
    EXPECT_NEAR(Easing::Evaluate(e, 1e-6f), 0.0f, 0.01f);
    // The argument is still below 1 as a float, so the formula is evaluated and not the pinned
    // end.
    EXPECT_NEAR(Easing::Evaluate(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    // Outside 0..1 the curve holds its ends.
    EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
  }
}

// For InQuad at t = 0.25, the mirrored value is 1 - 0.75 * 0.75 = 0.4375, which OutQuad must give.
TEST(EaseTest, OutIsInMirroredAndInOutIsHalfwayAtTheMiddle) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(Easing::Name(f.in));
    EXPECT_NEAR(Easing::Evaluate(f.inOut, 0.5f), 0.5f, 1e-3f);
    // Runs from 0.05 to 0.95, leaving out the pinned ends.
    for (int i = 1; i < 20; ++i) {
      const float t = i / 20.0f;
      EXPECT_NEAR(Easing::Evaluate(f.out, t), 1.0f - Easing::Evaluate(f.in, 1.0f - t), 1e-4f) << "t=" << t;
      // The in-out curve is point-symmetric about the middle.
      EXPECT_NEAR(Easing::Evaluate(f.inOut, t), 1.0f - Easing::Evaluate(f.inOut, 1.0f - t), 1e-4f) << "t=" << t;
    }
  }
}

TEST(EaseTest, PlainCurvesRiseSteadilyAndOvershootingOnesLeaveTheRange) {
  for (const Family& f : kFamilies) {
    for (Ease e : {f.in, f.out, f.inOut}) {
      SCOPED_TRACE(Easing::Name(e));
      // Seeded with the end values, so lo drops below 0 or hi rises above 1 only if a sample does.
      float last = 0.0f, lo = 0.0f, hi = 1.0f;
      bool monotonic = true;
      for (int i = 1; i <= 400; ++i) {
        const float v = Easing::Evaluate(e, i / 400.0f);
        // The small tolerance keeps float rounding on flat stretches from counting as a fall.
        if (v < last - 1e-6f) monotonic = false;
        last = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (!f.overshoots) {
        EXPECT_GE(lo, 0.0f);
        EXPECT_LE(hi, 1.0f + 1e-6f);
        // Bounces are excused from rising steadily, but not from the range check above.
        const bool bounces = e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce;
        if (!bounces) {
          EXPECT_TRUE(monotonic);
        }
      } else {
        // One side is enough, since InBack dips below 0 while OutBack rises above 1.
        EXPECT_TRUE(lo < -0.01f || hi > 1.01f) << "an overshooting curve stays inside 0..1";
      }
    }
  }
}

// InExpo at 0.9 is 2 to the power of 10 * 0.9 - 10 = -1, which is 0.5. OutSine at one third is the
// sine of 30 degrees, also 0.5.
TEST(EaseTest, KnownValues) {
  struct Case {
    Ease e;
    float t, v;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutSine, 1.0f / 3.0f, 0.5f},
      {Ease::InExpo, 0.9f, 0.5f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first landing
  };
  for (const Case& c : cases) EXPECT_NEAR(Easing::Evaluate(c.e, c.t), c.v, 1e-5f) << Easing::Name(c.e);
}

}  // namespace
