/*
 * Scripts are checked here at three stages: parsing text into commands, loading a file, and
 * running the commands beside a game. The first two fill a command list or give an error that
 * names the source. For the run, a GameHarness supplies the application and scene, and the runner
 * is called once after each frame until it reports that it has finished.
 */
#include <gmock/gmock.h>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

namespace {

using Vantrel::App::ScriptRunner;
using Vantrel::Notification;
using Vantrel::Testing::GameHarness;
using Vantrel::Testing::TempFolder;

TEST(ScriptRunnerTest, RefusesNumbersBeyondWhatTheCommandsCanUse) {
  const struct {
    const char* line;
    const char* mentions;
  } cases[] = {
      {"tapcell 1e30 0", "tapcell expects two whole board coordinates"},
      {"tapcell 0 -1e30", "tapcell expects two whole board coordinates"},
      {"tapcell 2147483648 0", "tapcell expects two whole board coordinates"},
      {"frames 1e30", "frames expects a whole number"},
      {"frames 1e9", "frames expects a whole number"},
      {"tap 1e30 5", "tap expects two pixel coordinates"},
      {"press 5 inf", "press expects two pixel coordinates"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptRunner::Command> out;
    std::string error;
    EXPECT_FALSE(ScriptRunner::Parse(std::string("wait 1\n") + c.line + "\n", "t.script", out, error)) << c.line;
    EXPECT_THAT(error, ::testing::HasSubstr(std::string("t.script:2: ") + c.mentions)) << c.line;
  }
  std::vector<ScriptRunner::Command> out;
  std::string error;
  // Values that must still pass: a negative cell coordinate, and a frame count of 100000000, a
  // tenth of the 1e9 refused above.
  EXPECT_TRUE(ScriptRunner::Parse("tapcell -3 1000000\nframes 100000000\n", "t.script", out, error)) << error;
}

TEST(ScriptRunnerTest, FilesThatAreNoScriptAreRefusedWithTheReason) {
  TempFolder folder;
  const struct {
    std::string path;
    const char* mentions;
  } cases[] = {
      {folder.path(), "folder"},
      {"/dev/zero", "device, not a regular file"},
      {folder / "missing.script", "no such file"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptRunner::Command> out;
    std::string error;
    EXPECT_FALSE(ScriptRunner::Load(c.path, out, error)) << c.path;
    // The path comes first and the reason is checked separately, since it differs for a folder, a
    // device and a missing file.
    EXPECT_THAT(error, ::testing::HasSubstr(c.path + ": cannot be read")) << error;
    EXPECT_THAT(error, ::testing::HasSubstr(c.mentions)) << error;
  }
}

TEST(ScriptRunnerTest, KeepsOnlyWhatTheExpectationsStillToComeCanUse) {
  GameHarness game;
  ASSERT_TRUE(game.built()) << game.buildError;
  std::vector<ScriptRunner::Command> commands;
  std::string error;
  ASSERT_TRUE(ScriptRunner::Parse("wait 2\nexpect DataChanged\nexpect DataChanged\nexpect-log \"marker\"\n"
                                  "expect GameLoaded\n",
                                  "t.script", commands, error))
      << error;
  ScriptRunner runner("t.script", commands, game.app());
  size_t mostKept = 0;
  // The limit of 200 frames ends the loop if an expectation is never met, and the finished check
  // below then fails.
  for (int frame = 0; frame < 200 && !runner.finished(); ++frame) {
    // A long run's worth of traffic: many notifications and log lines nobody expects.
    for (int i = 0; i < 50; ++i) {
      // Each frame adds 100 notifications and 50 log lines, so a runner that kept them all would
      // pass the limit of 4 at once.
      game.Send(Notification::DataChanged);
      game.Send(Notification::StartMove);
      Eng::Log::Info(i == 0 && frame == 10 ? "the marker line" : "noise");
    }
    game.Frames(1);
    runner.AfterFrame(game.scene());
    // The peak is taken after every frame, because a count read only at the end would miss a pile
    // that had been dropped by then.
    mostKept = std::max(mostKept, runner.KeptForExpectations());
  }
  EXPECT_TRUE(runner.finished());
  EXPECT_FALSE(runner.failed()) << runner.failure();
  // Two DataChanged, one marker line, one GameLoaded: nothing else was ever held.
  EXPECT_LE(mostKept, 4u);
}

}  // namespace
