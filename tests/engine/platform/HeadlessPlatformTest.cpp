/*
 * Runs the platform loop without a window and checks its frame count, fixed time step, exit code
 * and closing events. A probe component in the scene counts updates and logs pause and quit, while
 * the per-frame callback counts frames and can end the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace {
using namespace Eng;

// The events pointer must be set before a run, because the pause and quit handlers write through
// it unchecked.
struct Probe : Component {
  std::vector<std::string>* events = nullptr;
  int updates = 0;
  void Update() override { ++updates; }
  void OnApplicationPause(bool p) override { events->push_back(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { events->push_back("quit"); }
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    // Starts from a size the run must replace, so the later check for 1080 by 1920 cannot pass on
    // old values.
    Screen::width = 10;
    Screen::height = 10;
    probe = &scene.CreateObject("probe").AddComponent<Probe>();
    probe->events = &events;
  }
  Scene scene;
  Probe* probe = nullptr;
  std::vector<std::string> events;
};

TEST_F(HeadlessTest, RunsFixedSixtiethsForTheSecondsAskedAndEndsByPausingThenQuitting) {
  PlatformOptions o;
  o.headless = true;
  o.seconds = 1.0;
  std::vector<float> deltas;
  EXPECT_EQ(Platform::Run(scene, o, [&](Scene&) {
              deltas.push_back(Time::deltaTime);
              return true;
            }),
            0);
  EXPECT_EQ(deltas.size(), 60u);
  for (float d : deltas) EXPECT_FLOAT_EQ(d, 1.0f / 60.0f);
  EXPECT_EQ(probe->updates, 60);
  EXPECT_EQ(Screen::width, 1080);
  EXPECT_EQ(Screen::height, 1920);
  EXPECT_EQ(events, (std::vector<std::string>{"pause", "quit"}));
}

TEST_F(HeadlessTest, StopsWhenTheCallbackSaysSoOrQuitIsAsked) {
  PlatformOptions o;
  o.headless = true;
  int frames = 0;
  // The frame whose callback returns false still counts, so the result is 5, not 4.
  Platform::Run(scene, o, [&](Scene&) { return ++frames < 5; });
  EXPECT_EQ(frames, 5);
  frames = 0;
  Platform::Run(scene, o, [&](Scene&) {
    if (++frames == 3) Platform::Quit();
    return true;
  });
  EXPECT_EQ(frames, 3);
  // The Quit from the previous run must not carry over, or this one would end before 7 frames.
  o.maxFrames = 7;
  frames = 0;
  Platform::Run(scene, o, [&](Scene&) { return ++frames < 1000; });
  EXPECT_EQ(frames, 7);
}

TEST_F(HeadlessTest, AScreenshotHeadlessFailsTheRunInsteadOfHanging) {
  Log::SetQuiet(true);
  PlatformOptions o;
  o.headless = true;
  o.seconds = 0.1;
  const Vantrel::Testing::TempFolder folder;
  o.screenshotPath = folder / "headless.png";
  int frames = 0;
  // The limit of 600 ends the test even if the failed screenshot never stops the loop.
  const int code = Platform::Run(scene, o, [&](Scene&) { return ++frames < 600; });
  Log::SetQuiet(false);
  EXPECT_EQ(code, 1);
  EXPECT_LT(frames, 20);
}

}  // namespace
