// The render scale follows runs of measured frame times: down at once by what the pixels'
// cost needs, up a step at a time when a step fits, never for a stall or a stray slow frame,
// never when fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderScale.h"

namespace {

using Eng::RenderScale;

// `count` frames of `ms` milliseconds each.
struct Frames {
  int count;
  double ms;
};

constexpr double kTarget = 1000.0 / 60.0;
constexpr int N = RenderScale::kFramesPerJudgement;

TEST(RenderScaleTest, FollowsRunsOfFrameTimes) {
  const struct {
    const char* name;
    float fixed;
    double targetMs;
    std::vector<Frames> frames;
    float expected;
    int changes;
  } cases[] = {
      {"fast frames keep the full scale", 0.0f, kTarget, {{5 * N, 8.0}}, 1.0f, 0},
      {"frames at the target (vsync) keep it", 0.0f, kTarget, {{5 * N, kTarget}}, 1.0f, 0},
      {"a little over the target is not yet too slow", 0.0f, kTarget, {{5 * N, 18.5}}, 1.0f, 0},
      // sqrt(15 / 33.3) = 0.67: the quarter step under it.
      {"twice the target: down in one judgement", 0.0f, kTarget, {{N, 33.3}}, 0.625f, 1},
      {"not before a whole run of frames", 0.0f, kTarget, {{N - 1, 33.3}}, 1.0f, 0},
      {"far too slow stops at the smallest scale", 0.0f, kTarget, {{3 * N, 200.0}}, RenderScale::kMin, 1},
      // sqrt(15 / 22) = 0.83: 0.75; then 0.75 x 0.83 = 0.62: 0.5.
      {"a step down, and another while still too slow", 0.0f, kTarget, {{N, 22.0}}, 0.75f, 1},
      {"still too slow after a step: down again", 0.0f, kTarget, {{N, 22.0}, {N, 22.0}}, 0.5f, 2},
      // At 0.625 a step up to 0.75 costs 1.44x: 9 ms becomes 13 (fits), 12 ms would be 17 (not).
      {"room to spare grows it back step by step", 0.0f, kTarget, {{N, 33.3}, {3 * N, 9.0}}, 1.0f, 4},
      {"a step that would not fit is not taken", 0.0f, kTarget, {{N, 33.3}, {4 * N, 12.0}}, 0.625f, 1},
      {"a few slow frames among fast ones move nothing", 0.0f, kTarget,
       {{10, 8.0}, {5, 60.0}, {10, 8.0}, {5, 60.0}, {10, 8.0}}, 1.0f, 0},
      {"stalls are not frames", 0.0f, kTarget, {{3 * N, 400.0}}, 1.0f, 0},
      {"stalls between slow frames do not hold the judgement off", 0.0f, kTarget,
       {{N / 2, 33.3}, {5, 900.0}, {N / 2, 33.3}}, 0.625f, 1},
      {"a fixed scale never moves down", 0.75f, kTarget, {{3 * N, 80.0}}, 0.75f, 0},
      {"a fixed scale never moves up", 0.6f, kTarget, {{3 * N, 2.0}}, 0.6f, 0},
      {"a fixed scale below the lowest is the lowest", 0.1f, kTarget, {{N, 2.0}}, RenderScale::kLowestFixed, 0},
      {"no target frame rate: nothing to hold", 0.0f, 0.0, {{3 * N, 80.0}}, 1.0f, 0},
      {"a 30 fps target is held at 30", 0.0f, 1000.0 / 30.0, {{3 * N, 30.0}}, 1.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScale scale(c.fixed);
    int changes = 0;
    for (const Frames& r : c.frames)
      for (int i = 0; i < r.count; ++i) changes += scale.AddFrame(r.ms / 1000.0, c.targetMs / 1000.0) ? 1 : 0;
    EXPECT_FLOAT_EQ(scale.scale(), c.expected);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(scale.automatic(), c.fixed <= 0.0f);
  }
}

// Under a steady load the scale settles: it does not swing between two steps.
TEST(RenderScaleTest, SettlesUnderASteadyLoad) {
  // A frame costs a fixed 4 ms plus 24 ms for the full scene's pixels.
  RenderScale scale;
  std::vector<float> seen;
  for (int i = 0; i < 40 * N; ++i) {
    const double s = scale.scale();
    if (scale.AddFrame((4.0 + 24.0 * s * s) / 1000.0, kTarget / 1000.0)) seen.push_back(scale.scale());
  }
  ASSERT_FALSE(seen.empty());
  const double s = scale.scale();
  EXPECT_LE(4.0 + 24.0 * s * s, kTarget * 1.15) << "it holds the target";
  EXPECT_LE(seen.size(), 3u) << "it settled instead of swinging";
}

}  // namespace
