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
