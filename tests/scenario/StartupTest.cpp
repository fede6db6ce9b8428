/*
 * Runs the built game as a child process through the shell and judges it from outside by its exit
 * code, the save file it leaves, its log and its printed output. Each test makes its own temporary
 * folder, passes paths inside it on the command line, waits for the process to end and only then
 * reads the files. The expected defaults come from a GameHarness built inside the test process, so
 * they follow the content instead of being typed in here.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "engine/storage/Storage.h"
#include "tests/support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;
using SaveGame = ProjectUtility::Engine::Editable::DataRelated::SaveGame;
namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart; the random number separates
// folders made within one process.
struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() / ("vantrel-startup-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so any other end gives -1, which no
  // expected exit code here equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const fs::path& file) {
  // A file that can't be opened gives an empty list, so a missing log shows up as the first wanted
  // line not being found.
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(StartupTest, HeadlessRunWritesTheDefaultsAndLogsStartUpInOrder) {
  TempFolder dir;
  const fs::path log = dir.path / "run.log";
  const int code = Shell(std::string(VANTREL_BINARY) + " --headless --frames 5 --data-dir " + (dir.path / "data").string() +
                       " --log " + log.string() + " 2>/dev/null");
  ASSERT_EQ(code, 0);
  std::string text;
  ASSERT_TRUE(Eng::Storage::ReadText((dir.path / "data" / "gameData.pel").string(), text));

  // The defaults of the real content, as the save/load controller applies them.
  GameHarness reference;
  ASSERT_TRUE(reference.built()) << reference.buildError;
  auto& defaults = reference.progress();
  defaults.SetDefault();
  const SaveGame& want = defaults.GetCurrentData();
  // The run ends with a background save, so what start-up itself changes (the level, the
  // tutorial flag of the first stage) may differ; the rest are the defaults, in key order.
  SaveGame got;
  ASSERT_TRUE(SaveGame::FromJson(text, got)) << text;
  EXPECT_EQ(got.currentLevel, 0);
  EXPECT_EQ(got.currentLevelActual, want.currentLevelActual);
  EXPECT_EQ(got.coins, want.coins);
  EXPECT_EQ(got.isMusicOn, want.isMusicOn);
  EXPECT_EQ(got.isSfxOn, want.isSfxOn);
  EXPECT_EQ(got.isVibrationOn, want.isVibrationOn);
  EXPECT_EQ(got.lastAdLevel, want.lastAdLevel);
  const Eng::Json parsed = Eng::Json::parse(text);
  std::vector<std::string> keys;
  for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
  // The list is not alphabetical, so it matches only while Eng::Json keeps keys in the order of
  // the text. ElementsAre also wants the exact count: a new saved field has to be added here at
  // its place.
  EXPECT_THAT(keys, ::testing::ElementsAre("currentLevel", "currentLevelActual", "areLevelsExhausted", "nextLevel",
                                           "currentTutorialValue", "isTutorialOver", "coins", "isMusicOn", "isSfxOn",
                                           "isVibrationOn", "lastAdLevel", "coinsOnLevel", "stageResults",
                                           "isReduceMotionOn"));
  EXPECT_EQ(text.find(' '), std::string::npos);

  const auto lines = Lines(log);
  const std::vector<std::string> wanted = {"bus: LoadGame", "bus: GameLoaded", "bus: SplashLoad", "bus: CreateGameStage"};
  std::vector<std::string> firsts;
  for (const auto& w : wanted) {
    // Takes the first line equal to the whole text, so later repeats of a message don't matter.
    // With first positions 2, 5, 9 and 14 the loop below checks 2 < 5, 5 < 9 and 9 < 14.
    auto it = std::find(lines.begin(), lines.end(), w);
    ASSERT_NE(it, lines.end()) << w;
    firsts.push_back(std::to_string(it - lines.begin()));
  }
  for (size_t i = 1; i < firsts.size(); ++i) EXPECT_LT(std::stoi(firsts[i - 1]), std::stoi(firsts[i])) << wanted[i];
}

TEST(StartupTest, QuitSignalSavesProgressFirst) {
  TempFolder dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  Eng::Storage::WriteTextAtomic((data / "gameData.pel").string(), R"({"currentLevel":3,"coins":5})");
  // Runs until told to stop; the furthest stage start-up records is a pending change. The
  // signal waits for the stage to be asked for, however slow the machine (a sanitizer build
  // under load takes over a second to get there).
  const std::string log = (dir.path / "run.log").string();
  // The loop polls up to 600 times with 0.05 s between, about 30 s, and then sends the signal even
  // if the line never came. The closing wait hands the game's own exit code to Shell; a game
  // killed by an unhandled SIGTERM would give 143 (128 + 15), not 0.
  const int code = Shell("(" + std::string(VANTREL_BINARY) + " --headless --data-dir " + data.string() + " --log " +
                         log + " >/dev/null 2>&1 & pid=$!; for i in $(seq 1 600); do grep -q 'bus: CreateGameStage' " +
                         log + " 2>/dev/null && break; sleep 0.05; done; kill -TERM $pid; wait $pid)");
  EXPECT_EQ(code, 0) << "the game stops cleanly on the signal";
  std::string text;
  ASSERT_TRUE(Eng::Storage::ReadText((data / "gameData.pel").string(), text));
  SaveGame g;
  ASSERT_TRUE(SaveGame::FromJson(text, g)) << text;
  EXPECT_EQ(g.currentLevel, 3);
  // The seeded file has no currentLevelActual, so this is the check aimed at the pending change;
  // the level and coins would also match the untouched seed.
  EXPECT_EQ(g.currentLevelActual, 3);
  EXPECT_EQ(g.coins, 5);
}

TEST(StartupTest, CommandLineErrorsExitWithTwo) {
  const std::string bin = VANTREL_BINARY;
  struct Case {
    std::string args;
    // -1 marks the row that plays frames: it is given the temporary data folder and must exit with
    // 0.
    int code;
  };
  const std::vector<Case> cases = {
      {"--help", 0},          {"--version", 0},         {"--bogus", 2},
      {"--frames", 2},        {"--frames -3", 2},       {"--seconds abc", 2},
      {"--seed x1", 2},       {"--scene nowhere", 2},   {"--headless --frames 2 --seed 4 --scene main", -1},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    std::string args = c.args;
    if (c.code < 0) args += " --data-dir " + dir.path.string();
    const int code = Shell(bin + " " + args + " >/dev/null 2>&1");
    EXPECT_EQ(code, c.code < 0 ? 0 : c.code) << args;
  }
}

}  // namespace

namespace {

TEST(ScriptModeTest, ScriptPassesFailsWithItsLineOrIsRefused) {
  struct Case {
    std::string script;
    int code;
    std::string message;
  };
  TempFolder dir;
  const fs::path bad = dir.path / "bad.script";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the game
  // opens it.
  std::ofstream(bad) << "wait 1\nhop 3 4\n";
  const fs::path cut = dir.path / "cut.script", many = dir.path / "many.script", escape = dir.path / "escape.script";
  // Longer than the run: it proves nothing past where the run stopped.
  std::ofstream(cut) << "wait 1\nwait 60\nexpect GameOver\n";
  // One more than the largest count accepted, 100000000.
  std::ofstream(many) << "frames 100000001\n";
  std::ofstream(escape) << "\x1b[2J\x1b]0;owned\x07\n";
  const std::string fixtures = VANTREL_TEST_DIR "/scenario/fixtures/";
  // Exit code 0 means the script finished, 1 that an expectation failed or the run ended too
  // early, 2 that the script was refused. The number after the path is the script's line, counted
  // from 1.
  const std::vector<Case> cases = {
      {fixtures + "startup.script", 0, "script " + fixtures + "startup.script: done"},
      {fixtures + "failing.script", 1, fixtures + "failing.script:2: expected GameOver within"},
      {bad.string(), 2, bad.string() + ":2: unknown command 'hop'"},
      {cut.string(), 1, "script " + cut.string() + " did not finish: the run ended during its line 2"},
      {many.string(), 2, many.string() + ":1: frames expects a whole number from 0 to 100000000, not '100000001'"},
      // The terminal sees the bytes written out, not obeyed.
      {escape.string(), 2, escape.string() + ":1: unknown command '\\x1b[2J\\x1b]0;owned\\x07'"},
  };
  for (const auto& c : cases) {
    const fs::path out = dir.path / "out.txt";
    // The redirection empties out.txt for every case, so a message from an earlier one can't
    // satisfy the search. The data folder is shared, so saves carry over between cases. The 30
    // second limit is what cuts off the script that waits 60.
    const int code = Shell(std::string(VANTREL_BINARY) + " --headless --seconds 30 --data-dir " +
                           (dir.path / "data").string() + " --script " + c.script + " >" + out.string() + " 2>&1");
    EXPECT_EQ(code, c.code) << c.script;
    std::ifstream in(out);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find(c.message), std::string::npos) << c.script << "\n" << all.str();
    EXPECT_EQ(all.str().find('\x1b'), std::string::npos) << c.script;
  }
}

}  // namespace
