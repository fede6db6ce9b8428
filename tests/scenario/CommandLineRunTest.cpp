// The real binary given inputs that must not take it down: files that never end or are no
// files, a log that cannot be written, and a quit signal that comes during start-up.
#include <signal.h>
#include <sys/stat.h>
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

// A run that hangs is ended after a minute and counts as failed (code 137).
RunResult Vantrel(const std::string& args) {
  RunResult r;
  const std::string cmd = "timeout -s KILL 60 '" + std::string(VANTREL_BINARY) + "' " + args + " 2>&1";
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
  const std::string data = " --headless --frames 2 --data-dir '" + (folder / "data") + "'";
  const std::string fifo = folder / "fifo", plain = folder / "plain";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Eng::Storage::WriteTextAtomic(plain, "x");
  const struct {
    std::string args;
    std::string mentions;
  } cases[] = {
      // Opening a FIFO for reading waits for a writer that never comes.
      {"--script '" + fifo + "'", "FIFO, not a regular file"},
      {"--script /dev/zero", "device, not a regular file"},
      {"--script /dev/urandom", "device, not a regular file"},
      {"--script '" + folder.path() + "'", "folder"},
      {"--script - < /dev/zero", "larger than 1048576 bytes"},
      {"--data-dir '" + plain + "'", "cannot use the data folder " + plain + ": Not a directory"},
      {"--data-dir /proc/no-such/folder", "cannot use the data folder /proc/no-such/folder: No such file"},
      {"--log '" + folder.path() + "'", "cannot write the log file"},
      {"--log /dev/full", "cannot write the log file"},
      {"--log /nonexistent-folder/run.log", "cannot write the log file"},
      {"--seconds 0x10", "--seconds"},
  };
  for (const auto& c : cases) {
    // The last --data-dir given is the one used.
    const RunResult r = Vantrel(data + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.mentions)) << c.args;
  }
}

TEST(CommandLineRunTest, ALevelThatIsNoRegularFileIsRefusedWithoutWaitingOnIt) {
  TempFolder folder;
  const std::string fifo = folder / "level";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& level : {std::string("/dev/zero"), fifo}) {
    const RunResult r = Vantrel("--headless --frames 3 --level '" + level + "' --data-dir '" + (folder / "data") + "'");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr(level + ":0: cannot open the level file (it is a"));
    EXPECT_THAT(r.output, HasSubstr("not a regular file)"));
  }
}

TEST(CommandLineRunTest, AFifoInPlaceOfTheSaveIsLeftAloneAndThePlayGoesOn) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "data");
  const std::string save = folder / "data/gameData.pel";
  ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
  const RunResult r = Vantrel("--headless --frames 3 --data-dir '" + (folder / "data") + "'");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_THAT(r.output, HasSubstr("save file " + save + " cannot be read (it is a FIFO"));
  EXPECT_EQ(std::filesystem::status(save).type(), std::filesystem::file_type::fifo);
}

// The log is never one of the save's files, under any name: lines appended to the save
// would make the next start set it aside as broken.
TEST(CommandLineRunTest, TheLogNeverWritesIntoTheSave) {
  TempFolder folder;
  const std::string data = folder / "data";
  const std::string save = data + "/gameData.pel";
  const std::string saved = R"({"coins":500,"isMusicOn":true})";
  Eng::Storage::WriteTextAtomic(save, saved);
  std::filesystem::create_symlink(save, folder / "to-save");
  std::filesystem::create_hard_link(save, folder / "same-save");
  for (const std::string& log : {save, data + "/gameData.pel.lock", data + "/gameData.pel.x1Yz2Q.tmp",
                                 folder / "to-save", folder / "same-save", data + "/../data/gameData.pel"}) {
    const RunResult r = Vantrel("--headless --frames 2 --data-dir '" + data + "' --log '" + log + "'");
    EXPECT_EQ(r.code, 2) << log << "\n" << r.output;
    EXPECT_THAT(r.output, HasSubstr("would be the save")) << log;
    std::string text;
    ASSERT_TRUE(Eng::Storage::ReadText(save, text));
    EXPECT_EQ(text, saved) << log;
  }
  EXPECT_FALSE(std::filesystem::exists(data + "/gameData.pel.x1Yz2Q.tmp"));
  // Any other file is a log as before.
  EXPECT_EQ(Vantrel("--headless --frames 2 --data-dir '" + data + "' --log '" + (folder / "run.log") + "'").code, 0);
}

// A run that waits for its script on standard input still hears a quit signal: it ends
// at once, saying that the script was not read.
TEST(CommandLineRunTest, AQuitSignalEndsARunWaitingForItsScript) {
  TempFolder folder;
  const std::string log = folder / "run.log", out = folder / "out.txt";
  int feed[2];
  ASSERT_EQ(::pipe(feed), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(feed[0], STDIN_FILENO);
    ::close(feed[1]);
    std::freopen(out.c_str(), "w", stderr);
    ::execl(VANTREL_BINARY, VANTREL_BINARY, "--headless", "--data-dir", (folder / "data").c_str(), "--log", log.c_str(),
            "--script", "-", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(feed[0]);  // the write end stays open: the script never ends by itself
  for (int i = 0; i < 5000 && !std::filesystem::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGTERM);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 100 && done == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = ::waitpid(pid, &status, WNOHANG);
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(feed[1]);
  EXPECT_EQ(done, pid) << "still running 5 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  std::string text;
  Eng::Storage::ReadText(out, text);
  EXPECT_THAT(text, HasSubstr("standard input: cannot be read as a script (interrupted before its end)"));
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
