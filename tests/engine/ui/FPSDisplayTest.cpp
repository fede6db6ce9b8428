/*
 * Checks the frame-time readout in two ways. The label's wording is tested on a bare scene by
 * writing the smoothed time straight into the component. The fixture test steps a scene with a
 * canvas, toggles the readout with its key and inspects the quads that the step leaves in the UI
 * draw list.
 */
#include <algorithm>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/FPSDisplay.h"

using namespace Eng;

namespace {

TEST(FPSDisplayLabel, FormatsTheSmoothedTime) {
  Scene scene;
  auto& d = scene.CreateObject("Fps").AddComponent<FPSDisplay>();
  struct Case {
    float dt;
    // 0.00625 s is 6.25 ms, shown to one decimal as 6.3, and 1 / 0.00625 gives 160 fps. A zero
    // time must read 0 fps instead of dividing by zero.
    const char* label;
  } cases[] = {{1.0f / 60.0f, "16.7 ms (60 fps)"}, {0.05f, "50.0 ms (20 fps)"}, {0.0f, "0.0 ms (0 fps)"}, {0.00625f, "6.3 ms (160 fps)"}};
  for (const auto& c : cases) {
    d.smoothedDeltaTime = c.dt;
    EXPECT_EQ(d.Label(), c.label);
  }
}

TEST_F(UiTest, FpsReadoutSmoothsDrawsTopLeftWhenShownAndTogglesOnItsKey) {
  auto& d = scene.CreateObject("Fps").AddComponent<FPSDisplay>();
  scene.Step(0.1f);
  // Each step closes a tenth of the gap: 0 + 0.1 * 0.1 = 0.01, then 0.01 + 0.1 * (0.1 - 0.01) =
  // 0.019.
  EXPECT_NEAR(d.smoothedDeltaTime, 0.01f, 1e-6f);
  scene.Step(0.1f);
  EXPECT_NEAR(d.smoothedDeltaTime, 0.019f, 1e-6f);
  EXPECT_TRUE(ui().drawList().quads.empty());  // hidden by default

  Input& input = scene.Service<Input>();
  input.FeedKey(d.toggleKey, true);
  scene.Step(1.0f / 60.0f);
  input.FeedKey(d.toggleKey, false);
  ASSERT_TRUE(d.visible);
  ASSERT_FALSE(ui().drawList().quads.empty());
  // Light glyphs over a dark plate that holds them all: readable over the blue sea.
  const auto& quads = ui().drawList().quads;
  ASSERT_GE(quads.size(), 2u);
  const Quad2D& plate = quads.front();
  EXPECT_FALSE(plate.texture);
  EXPECT_LT(plate.color.r + plate.color.g + plate.color.b, 0.3f);
  EXPECT_GE(plate.color.a, 0.5f);
  float left = 1e9f, top = -1e9f, bottom = 1e9f;
  // Quad 0 is the plate, so the glyphs start at 1. Corner 0 is the lower left and corner 2 the
  // upper right, with y growing upwards.
  for (size_t i = 1; i < quads.size(); ++i) {
    const Quad2D& q = quads[i];
    EXPECT_GT(std::min({q.color.r, q.color.g, q.color.b}), 0.9f);
    EXPECT_GE(q.corners[0].x, plate.corners[0].x);
    EXPECT_GE(q.corners[0].y, plate.corners[0].y);
    EXPECT_LE(q.corners[2].x, plate.corners[2].x);
    EXPECT_LE(q.corners[2].y, plate.corners[2].y);
    left = std::min(left, q.corners[0].x);
    top = std::max(top, q.corners[2].y);
    bottom = std::min(bottom, q.corners[0].y);
  }
  EXPECT_LT(left, 10.0f);
  EXPECT_LE(top, 1920.0f);
  EXPECT_GT(top, 1920.0f - 10.0f);
  EXPECT_LE(top - bottom, 1920.0f * 0.02f + 1.0f);  // 2 % of the screen height

  input.FeedKey(d.toggleKey, true);
  scene.Step(1.0f / 60.0f);
  EXPECT_FALSE(d.visible);
  EXPECT_TRUE(ui().drawList().quads.empty());
}

}  // namespace
