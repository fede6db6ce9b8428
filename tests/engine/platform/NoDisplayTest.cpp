// A desktop run on a machine with no screen must say so and stop, not open a window nowhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace {

// Unsets a variable for the test's length and puts it back.
struct Unset {
  std::string name;
  std::optional<std::string> was;
  explicit Unset(const char* n) : name(n) {
    if (const char* v = std::getenv(n)) was = v;
    ::unsetenv(n);
  }
  ~Unset() {
    if (was) ::setenv(name.c_str(), was->c_str(), 1);
  }
};

TEST(DesktopPlatform, WithoutADisplayTheRunStopsAndSaysHowToRunHeadless) {
  const struct {
    const char* name;
    const char* display;  // DISPLAY for the run, or none
  } cases[] = {
      {"no display named", nullptr},
      {"a display named that is not there", ":987"},
  };
  Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.display) ::setenv("DISPLAY", c.display, 1);
    else ::unsetenv("DISPLAY");
    std::vector<std::string> errors;
    Eng::Log::SetQuiet(true);
    const int id = Eng::Log::AddListener([&](Eng::Log::Level level, const std::string& line) {
      if (level == Eng::Log::Level::Error) errors.push_back(line);
    });
    Eng::Time::Reset();
    int code = 0;
    {
      Eng::Scene scene;
      Eng::PlatformOptions o;
      o.windowWidth = 360;
      o.windowHeight = 640;
      o.seconds = 0.5;
      code = Eng::Platform::Run(scene, o);
    }
    Eng::Log::RemoveListener(id);
    Eng::Log::SetQuiet(false);
    EXPECT_NE(code, 0);
    bool told = false;
    for (const auto& e : errors)
      told |= e.find("no display") != std::string::npos && e.find("--headless") != std::string::npos;
    EXPECT_TRUE(told) << "no error line names the missing display and --headless";
  }
  ::unsetenv("DISPLAY");
}

}  // namespace
