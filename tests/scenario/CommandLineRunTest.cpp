// The real binary given inputs that must not take it down: files that never end or are no
// files, a log that cannot be written, and a quit signal that comes during start-up.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "engine/storage/Storage.h"
#include "game/flow/SaveGame.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using SaveGame = ProjectUtility::Engine::Editable::DataRelated::SaveGame;
using Vantrel::Testing::TempFolder;

// Runs the built program as a separate process and judges it by its exit code, its printed text
// and the save it leaves. Inputs to be refused go through a shell command, while the signal test
// forks and execs the program itself, since it needs the process id to send SIGTERM. Each test
// keeps its data directory in its own TempFolder, apart from a player's save.
struct RunResult {
  int code = -1;  // exit code, or -1 when ended by a signal
  std::string output;
};

// The arguments enter a shell command line as they stand, so callers quote paths themselves. The
// code stays -1 if popen fails.
RunResult Vantrel(const std::string& args) {
  RunResult r;
  const std::string cmd = "'" + std::string(VANTREL_BINARY) + "' " + args + " 2>&1";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    const int s = pclose(p);
    r.code = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  return r;
}

TEST(CommandLineRunTest, InputsThatAreNoUsableFileEndWithAClearErrorAndCodeTwo) {
  TempFolder folder;
  // The frame limit ends a run that accepts its input, so a missing refusal shows as a failed
  // check, not a hang.
  const std::string data = " --headless --frames 2 --data-dir '" + (folder / "data") + "'";
  const struct {
    std::string args;
    const char* mentions;
  } cases[] = {
      {"--script /dev/zero", "larger than"},
      {"--script /dev/urandom", "larger than"},
      {"--script '" + folder.path() + "'", "folder"},
      {"--log '" + folder.path() + "'", "cannot write the log file"},
      {"--log /dev/full", "cannot write the log file"},
      {"--log /nonexistent-folder/run.log", "cannot write the log file"},
      {"--seconds 0x10", "--seconds"},
  };
  for (const auto& c : cases) {
    const RunResult r = Vantrel(c.args + data);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.mentions)) << c.args;
  }
}

TEST(CommandLineRunTest, AnEndlessLevelFileIsRefusedWithoutReadingItWhole) {
  TempFolder folder;
  const RunResult r = Vantrel("--headless --frames 3 --level /dev/zero --data-dir '" + (folder / "data") + "'");
  // The exit code is left open here; the message matters, with 0 where a line number would stand.
  EXPECT_NE(r.code, -1) << r.output;
  EXPECT_THAT(r.output, HasSubstr("/dev/zero:0: the file is too large for a level"));
}

// Starts the game and sends SIGTERM as soon as it has opened its log: during start-up,
// before the first frame.
int TermDuringStartUp(const TempFolder& folder, int delayMicros) {
  const std::string log = folder / "run.log";
  // A log left by the previous run would end the wait below before the new process has opened its
  // own.
  std::filesystem::remove(log);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(VANTREL_BINARY, VANTREL_BINARY, "--headless", "--seconds", "30", "--data-dir", (folder / "data").c_str(),
            "--log", log.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Gives up after 5000 waits of 200 microseconds, a second or a little more, and the signal is
  // sent anyway.
  for (int i = 0; i < 5000 && !std::filesystem::exists(log); ++i) std::this_thread::sleep_for(std::chrono::microseconds(200));
  std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by the signal gives -1; 127 means the program could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLineRunTest, AQuitSignalDuringStartUpEndsTheRunAndKeepsTheSave) {
  TempFolder folder;
  const std::string save = folder / "data/gameData.pel";
  Eng::Storage::WriteTextAtomic(save, R"({"coins":77,"isMusicOn":true})");
  // The delays count from the log's appearance and spread the signal over start-up. The runs share
  // one save, so it must survive each in turn.
  for (int delay : {0, 500, 2000, 10000, 50000, 150000}) {
    EXPECT_EQ(TermDuringStartUp(folder, delay), 0) << "ended by the signal itself after " << delay << " us";
    std::string text;
    ASSERT_TRUE(Eng::Storage::ReadText(save, text)) << delay;
    SaveGame g;
    ASSERT_TRUE(SaveGame::FromJson(text, g)) << text;
    EXPECT_EQ(g.coins, 77) << delay;
    EXPECT_TRUE(g.isMusicOn) << delay;
  }
}

}  // namespace
