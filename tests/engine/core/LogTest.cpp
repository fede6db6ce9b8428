/*
 * Checks that the terminal level filters only what reaches stderr, while the log file and the
 * listeners go on receiving every line. The same messages are read back from all three places and
 * compared. Log's settings are shared by the process, so the test puts the level back to Info and
 * removes its listener.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using Eng::Log;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A windowed run's terminal shows warnings and errors only, while the log file and the
// listeners (the script runner's expectations) still get every line.
TEST(LogTest, TerminalLevelHidesOnlyTheTerminalsLowerLines) {
  const auto file = std::filesystem::temp_directory_path() / ("vantrel-log-test-" + std::to_string(::getpid()));
  std::filesystem::remove(file);
  ASSERT_TRUE(Log::CopyToFile(file.string()));
  std::vector<std::string> heard;
  const int id = Log::AddListener([&](Log::Level, const std::string& line) { heard.push_back(line); });

  Log::SetTerminalLevel(Log::Level::Warning);
  testing::internal::CaptureStderr();
  Log::Info("tile line");
  Log::Warning("odd value");
  Log::Error("broken file");
  const std::string terminal = testing::internal::GetCapturedStderr();
  Log::SetTerminalLevel(Log::Level::Info);
  testing::internal::CaptureStderr();
  Log::Info("everything again");
  const std::string verbose = testing::internal::GetCapturedStderr();
  Log::RemoveListener(id);

  // The terminal and the file put the level before warnings and errors; listeners get the bare
  // text.
  EXPECT_EQ(terminal, "warning: odd value\nerror: broken file\n");
  EXPECT_EQ(verbose, "everything again\n");
  EXPECT_EQ(heard, (std::vector<std::string>{"tile line", "odd value", "broken file", "everything again"}));
  const std::string copy = ReadAll(file);
  // Searches instead of comparing the whole file, so other text around these lines does no harm.
  EXPECT_NE(copy.find("tile line\nwarning: odd value\nerror: broken file\neverything again\n"), std::string::npos);
  std::filesystem::remove(file);
}

}  // namespace
