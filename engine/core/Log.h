#pragma once
#include <functional>
#include <string>

namespace Eng {

// The engine's log: info, warning and error lines to standard error, optionally copied to
// a file. The terminal may be told to show only lines from some level up (a windowed run
// keeps its console for warnings and errors); the file and the listeners see every line
// (the script runner waits for lines this way).
class Log {
 public:
  enum class Level { Info, Warning, Error };
  using Listener = std::function<void(Level, const std::string&)>;

  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Write(Level level, const std::string& message);

  // Copies every line to `path` as well; false (and an error line) when it cannot be opened.
  static bool CopyToFile(const std::string& path);
  static void SetQuiet(bool quiet);  // stop writing to standard error (tests)
  // Lines below `level` no longer reach standard error (Info: every line, the default).
  static void SetTerminalLevel(Level level);
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // `text` fit for one line of a terminal: control bytes (escape sequences, carriage
  // returns, bells from a level or script file) written as \xNN.
  static std::string Printable(const std::string& text);
};

}  // namespace Eng
