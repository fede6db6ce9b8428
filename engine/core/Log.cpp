/*
 * Sends each message to standard error, to an optional copy file and to registered listeners. The
 * level shorthands go through Write, which works on one shared LogState that the setters change.
 * Quiet and the terminal level hold back standard error alone.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <memory>

namespace Eng {
namespace {
struct LogState {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
  bool quiet = false;
  Log::Level terminal = Log::Level::Info;
  std::map<int, Log::Listener> listeners;
  int nextId = 1;
};
// Built on first use, so logging already works while other globals are being constructed.
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(Log::Level l) {
  switch (l) {
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void Log::Info(const std::string& m) { Write(Level::Info, m); }
void Log::Warning(const std::string& m) { Write(Level::Warning, m); }
void Log::Error(const std::string& m) { Write(Level::Error, m); }

std::string Log::Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The unsigned copy keeps bytes from 0x80 up, as in UTF-8 text, out of this branch. Byte 0x1b
    // splits into digits 1 and b.
    if (c < 0x20 || c == 0x7f) {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

void Log::Write(Level level, const std::string& message) {
  LogState& s = State();
  // Lines may quote files from outside (a level's words, a script's); none of it may
  // drive the terminal.
  const std::string line = Printable(message);
  if (!s.quiet && level >= s.terminal) std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
  if (s.file) {
    std::fprintf(s.file.get(), "%s%s\n", Prefix(level), line.c_str());
    // Flushed line by line, so a later crash does not lose what was logged.
    std::fflush(s.file.get());
  }
  if (s.listeners.empty()) return;
  // Copy: a listener may remove itself.
  auto listeners = s.listeners;
  // Listeners get the raw message, without prefix or escapes. One removed by an earlier listener
  // is still called this round.
  for (auto& [id, fn] : listeners) fn(level, message);
}

bool Log::CopyToFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    Error("cannot open log file " + path);
    return false;
  }
  // Closes any file opened before; a failed open leaves that one in use.
  State().file.reset(f);
  return true;
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetTerminalLevel(Level level) { State().terminal = level; }

int Log::AddListener(Listener listener) {
  LogState& s = State();
  s.listeners[s.nextId] = std::move(listener);
  return s.nextId++;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

}  // namespace Eng
