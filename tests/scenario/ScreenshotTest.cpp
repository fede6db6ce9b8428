// Starts the real game in a window under Xvfb, lets it write a screenshot, and checks the
// picture: a portrait window's size, not blank, the water around the board at the edges,
// the tiles' tops over the board and the character on its start tile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "support/Picture.h"

namespace {
namespace fs = std::filesystem;

using Vantrel::Testing::Load;
using Vantrel::Testing::Picture;

std::string RunCommand(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  status = pclose(p);
  return out;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    RunCommand("command -v xvfb-run", status);
    if (status != 0) GTEST_SKIP() << "xvfb-run is not installed (./test installs it)";
    dir = fs::temp_directory_path() / ("vantrel-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  // The game in a window on a phone-sized virtual screen; returns the picture's path.
  std::string Shoot(const std::string& extra, double seconds) {
    const std::string shot = (dir / "shot.png").string();
    // The virtual screen is larger than the window, which the game sizes to 1080 x 1920.
    // SDL's dummy sound driver keeps the test quiet on a machine with speakers.
    const std::string cmd = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1200x2200x24' '" + std::string(VANTREL_BINARY) +
                            "' --window 1080x1920 --data-dir '" + (dir / "data").string() +
                            "' --seconds " + std::to_string(seconds) +
                            " --screenshot '" + shot + "' " + extra;
    int status = 0;
    output = RunCommand(cmd, status);
    EXPECT_EQ(status, 0) << cmd << "\n" << output;
    return shot;
  }
  static void ExpectPortraitPicture(const Picture& pic) {
    EXPECT_EQ(pic.w, 1080);
    EXPECT_EQ(pic.h, 1920);
    std::set<uint32_t> colours;
    for (int y = 0; y < pic.h; y += 9)
      for (int x = 0; x < pic.w; x += 9) {
        Eng::Vec3 c = pic.At(x, y) * 15.0f;
        colours.insert((static_cast<uint32_t>(c.r) << 8) | (static_cast<uint32_t>(c.g) << 4) | static_cast<uint32_t>(c.b));
      }
    EXPECT_GT(colours.size(), 12u) << "the picture is nearly blank";
  }
  static void ExpectWaterAtTheSides(const Picture& pic) {
    for (int y : {pic.h / 3, pic.h / 2, 2 * pic.h / 3})
      for (int x : {3, pic.w - 4}) {
        Eng::Vec3 c = pic.At(x, y);
        EXPECT_GT(c.b, c.r + 0.2f) << "no water at " << x << "," << y;
      }
  }

  fs::path dir;
  std::string output;
};

// Colour classes of the first level's picture: sandy tile tops are warm and light, the
// character's body and head are light neutral greys, the water is blue.
bool IsTileTop(const Eng::Vec3& c) { return c.r > 0.6f && c.r > c.b + 0.1f && c.g > c.b; }
bool IsCharacterGrey(const Eng::Vec3& c) {
  return c.r > 0.5f && std::abs(c.r - c.b) < 0.06f && std::abs(c.r - c.g) < 0.06f;
}

TEST_F(ScreenshotTest, TheFirstLevelDrawsInAPortraitWindowWithWaterAround) {
  const std::string shot = Shoot("", 4.0);
  Picture pic;
  ASSERT_TRUE(Load(shot, pic)) << output;
  ExpectPortraitPicture(pic);
  ExpectWaterAtTheSides(pic);
  // The board (a ring of tiles round the pond) fills the middle band of the picture, between
  // the top bar and the tap-to-start button.
  int tiles = 0, total = 0;
  for (int y = pic.h * 3 / 10; y < pic.h * 7 / 10; y += 4)
    for (int x = 0; x < pic.w; x += 4, ++total)
      if (IsTileTop(pic.At(x, y))) ++tiles;
  EXPECT_GT(tiles, total / 10) << "too few tile tops over the board";
  // The character stands on the start tile, in the board's lower-left quarter.
  int grey = 0;
  for (int y = pic.h * 45 / 100; y < pic.h * 75 / 100; y += 2)
    for (int x = 0; x < pic.w / 2; x += 2)
      if (IsCharacterGrey(pic.At(x, y))) ++grey;
  EXPECT_GT(grey, 200) << "no character on the start tile";
}

TEST_F(ScreenshotTest, TheRenderDemoBoardShowsItsTiles) {
  int status = 0;
  if (RunCommand("'" + std::string(VANTREL_BINARY) + "' --help", status).find("render-demo") == std::string::npos)
    GTEST_SKIP() << "this build has no render-demo scene";
  const std::string shot = Shoot("--scene render-demo", 1.0);
  Picture pic;
  ASSERT_TRUE(Load(shot, pic)) << output;
  ExpectPortraitPicture(pic);
  ExpectWaterAtTheSides(pic);
  int warm = 0, total = 0;
  for (int y = pic.h * 2 / 5; y < pic.h * 3 / 5; y += 6)
    for (int x = pic.w / 3; x < pic.w * 2 / 3; x += 6) {
      Eng::Vec3 c = pic.At(x, y);
      ++total;
      if (c.r >= c.b && c.r > 0.55f) ++warm;
    }
  EXPECT_GT(warm, total / 3) << "no tile tops over the board";
}

}  // namespace
