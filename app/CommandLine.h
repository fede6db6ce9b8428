#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::App {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string dataDir;
  int64_t frames = 0;    // 0: no limit
  double seconds = 0.0;  // 0: no limit
  std::optional<uint64_t> seed;
  std::string logFile;
  std::string script;
  std::string screenshot;
  std::string level;
  bool watch = false;  // rebuild the --level file whenever it changes
  std::string scene = "main";
  int windowWidth = 0, windowHeight = 0;  // 0: fit the display
  bool showFps = false;
  bool verbose = false;  // every log line on the terminal, not only warnings and errors
  bool audio = false;  // headless runs play sound too
  // The share of the window's pixels the 3D scene is drawn at, from 0.25 to 1; 0 ("auto")
  // lets the game choose. Unset: auto, except in a run with a script or a screenshot (1).
  std::optional<float> renderScale;
};

enum class ParseResult { Run, Error };

// Fills `out`; on a bad option or value, `error` says which and what is wrong.
ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
std::string HelpText(const std::vector<std::string>& scenes);

}  // namespace Vantrel::App
