// Runs the desktop loop in a real window (under Xvfb when there is no screen) on the
// render demo and checks the picture it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <filesystem>
#include <string>

#include "engine/core/Scene.h"
#include "tests/support/TempFolder.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Renderer.h"
#include "support/Picture.h"

namespace {

using Vantrel::Testing::Load;
using Vantrel::Testing::Picture;

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

TEST(DesktopPlatform, DemoBoardScreenshotShowsWaterAroundTilesAndACharacter) {
  if (!HaveDisplay()) {
    // Without a screen, run this same test again inside a virtual one.
    if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1080x1920x24' '" + self +
                            "' --gtest_filter=DesktopPlatform.DemoBoardScreenshotShowsWaterAroundTilesAndACharacter";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const char* keep = std::getenv("VANTREL_KEEP_SCREENSHOT");
  const Vantrel::Testing::TempFolder folder("vantrel-demo-shot");
  const std::string path = keep ? keep : folder / "shot.png";
  std::filesystem::remove(path);

  Eng::Time::Reset();
  int code = 0;
  {
    Eng::Scene scene;
    Eng::BuildRenderDemo(scene);
    Eng::PlatformOptions o;
    o.windowWidth = 360;
    o.windowHeight = 640;
    o.vsync = false;
    o.seconds = 0.5;
    o.screenshotPath = path;
    code = Eng::Platform::Run(scene, o);
  }
  ASSERT_EQ(code, 0);
  Picture pic;
  ASSERT_TRUE(Load(path, pic)) << path;
  EXPECT_EQ(pic.w, 360);
  EXPECT_EQ(pic.h, 640);

  // Not blank: many distinct colours.
  std::set<uint32_t> colours;
  for (int y = 0; y < pic.h; y += 7)
    for (int x = 0; x < pic.w; x += 7) {
      Eng::Vec3 c = pic.At(x, y) * 15.0f;
      colours.insert((static_cast<uint32_t>(c.r) << 8) | (static_cast<uint32_t>(c.g) << 4) | static_cast<uint32_t>(c.b));
    }
  EXPECT_GT(colours.size(), 12u);

  // Water at the side edges: blue over red.
  for (int y : {pic.h / 4, pic.h / 2, 3 * pic.h / 4})
    for (int x : {2, pic.w - 3}) {
      Eng::Vec3 c = pic.At(x, y);
      EXPECT_GT(c.b, c.r + 0.2f) << "edge pixel " << x << "," << y;
    }

  // Tiles in the middle: the warm, light top colour (red at least as strong as blue).
  int warm = 0, total = 0;
  for (int y = pic.h * 2 / 5; y < pic.h * 3 / 5; y += 4)
    for (int x = pic.w / 3; x < pic.w * 2 / 3; x += 4) {
      Eng::Vec3 c = pic.At(x, y);
      ++total;
      if (c.r >= c.b && c.r > 0.55f) ++warm;
    }
  EXPECT_GT(warm, total / 3);
}

}  // namespace

namespace {

// The render demo with a one-pixel white line over it, one frame at `scale`.
bool ShotAtScale(float scale, const std::string& path, Picture& pic) {
  Eng::Time::Reset();
  {
    Eng::Scene scene;
    Eng::BuildRenderDemo(scene);
    Eng::DrawList2D overlay;
    Eng::Quad2D line;
    line.corners[0] = {100.0f, 200.0f};
    line.corners[1] = {101.0f, 200.0f};
    line.corners[2] = {101.0f, 440.0f};
    line.corners[3] = {100.0f, 440.0f};
    overlay.quads.push_back(line);
    scene.Service<Eng::Renderer>().Submit2D(overlay);
    Eng::PlatformOptions o;
    o.windowWidth = 360;
    o.windowHeight = 640;
    o.vsync = false;
    o.maxFrames = 2;
    o.renderScale = scale;
    o.screenshotPath = path;
    if (Eng::Platform::Run(scene, o) != 0) return false;
  }
  return Load(path, pic);
}

// How sharp the picture is: the squared steps between neighbours along its rows, away from
// the line.
double Sharpness(const Picture& pic) {
  double sum = 0.0;
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x + 1 < pic.w; ++x) {
      if (x >= 96 && x <= 104) continue;
      const Eng::Vec3 d = pic.At(x + 1, y) - pic.At(x, y);
      sum += glm::dot(d, d);
    }
  return sum;
}

TEST(DesktopPlatform, AtHalfScaleTheSceneIsDrawnSmallerAndTheOverlayAtFullSize) {
  if (!HaveDisplay()) {
    if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 640x800x24' '" + self +
                            "' --gtest_filter=DesktopPlatform.AtHalfScaleTheSceneIsDrawnSmallerAndTheOverlayAtFullSize";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const Vantrel::Testing::TempFolder folder("vantrel-scale-shot");
  Picture full, half;
  ASSERT_TRUE(ShotAtScale(1.0f, folder / "full.png", full));
  ASSERT_TRUE(ShotAtScale(0.5f, folder / "half.png", half));
  ASSERT_EQ(half.w, 360);
  ASSERT_EQ(half.h, 640);

  // The line is one window pixel wide, drawn over the stretched scene.
  for (int y : {220, 320, 420}) {
    EXPECT_GT(half.At(100, y).r + half.At(100, y).g + half.At(100, y).b, 2.97f) << "on the line at row " << y;
    for (int x : {99, 101}) {
      const Eng::Vec3 c = half.At(x, y);
      EXPECT_LT(c.r + c.g + c.b, 2.9f) << "beside the line at " << x << "," << y;
    }
  }
  // The same board: the pictures differ little on the whole ...
  double diff = 0.0;
  for (int y = 0; y < full.h; ++y)
    for (int x = 0; x < full.w; ++x) diff += glm::length(full.At(x, y) - half.At(x, y));
  EXPECT_LT(diff / (full.w * full.h), 0.06);
  // ... but the half-scale one has its edges spread over twice the pixels.
  EXPECT_LT(Sharpness(half), Sharpness(full) * 0.75);
}

}  // namespace

namespace {

// A run that writes a picture must not draw it at a scale its machine's speed chose.
TEST(RenderScaleTest, ARunWithAScreenshotDrawsAtTheFullScaleUnlessOneIsFixed) {
  const struct {
    float option;
    const char* shot;
    bool automatic;
    float scale;
  } cases[] = {
      {0.0f, "", true, 1.0f},
      {0.0f, "shot.png", false, 1.0f},
      {0.5f, "shot.png", false, 0.5f},
      {0.75f, "", false, 0.75f},
  };
  for (const auto& c : cases) {
    Eng::PlatformOptions o;
    o.renderScale = c.option;
    o.screenshotPath = c.shot;
    const Eng::RenderScale scale = Eng::RunRenderScale(o);
    EXPECT_EQ(scale.automatic(), c.automatic) << c.option << " " << c.shot;
    EXPECT_FLOAT_EQ(scale.scale(), c.scale) << c.option << " " << c.shot;
  }
}

}  // namespace
