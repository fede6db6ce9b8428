// The board through the script mode of the real binary: taps on board cells go through the
// main camera and the pointer path, expectations read the bus.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct ScriptRun {
  int status = -1;
  std::string output;
};

ScriptRun Script(const std::string& script) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("vantrel-board-script-" + std::to_string(::getpid()));
  fs::create_directories(data);
  const std::string dir = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/";
  const std::string cmd = "'" + std::string(VANTREL_BINARY) + "' --headless --data-dir '" + data.string() +
                          "' --level '" + dir + "walk.level' --script '" + dir + script + "' 2>&1";
  ScriptRun r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  return r;
}

}  // namespace

TEST(BoardScript, TappedCellsWalkTheCharacterToTheTargetAndTheBoat) {
  ScriptRun r = Script("win.script");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(BoardScript, ATapOnAnUnreachableCellEndsInNoWalk) {
  ScriptRun r = Script("island.script");
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("island.script:6"), std::string::npos) << r.output;
}
