/*
 * Turns the argument list into a CommandLine and builds the help text. One loop walks the
 * arguments, matches each against the option names and, where an option takes a value, reads it
 * from the text after "=" or from the next argument. Numbers go through strict parsers that refuse
 * leftover text. The first fault ends the walk with a message in `error`, and `out` may then be
 * partly filled. The rule that ties --watch to --level is checked after the loop, so their order
 * is free.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Vantrel::App {
namespace {

// from_chars reads a leading "-" but no "+" and no blanks, and stops at the first character it
// cannot use. Requiring p at the end refuses "12x", though v already holds 12 by then; empty text
// and values beyond 64 bits fail through ec and leave v alone.
bool ParseInt(const std::string& s, int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}
// For an unsigned target from_chars takes no minus sign, so "-1" fails rather than wrapping to a
// huge number.
bool ParseUnsigned(const std::string& s, uint64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}
// Plain decimal only ("2.5", "1e3"): no sign in front, no hexadecimal, no "inf", no blanks.
// (strtod, since the browser build's C++ library has no from_chars for floating point.)
bool ParseDecimal(const std::string& s, double& v) {
  if (s.empty() || s[0] == '+' || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would make a good
  // number fail below.
  errno = 0;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The end test catches text the character filter lets through but strtod leaves partly unread,
  // such as "1e" or "2.5.1".
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(v);
}

}  // namespace

// A repeated option overwrites the earlier value: `--seed 1 --seed 2` leaves 2.
ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInline = false;
    // Only the first "=" splits, so "--log=a=b" gives the option "--log" and the value "a=b". An
    // argument without "--" in front stays whole, which makes "-h=1" an unknown option.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    auto take = [&](std::string& v) {
      // The flag decides, not the value's length: "--log=" counts as given but empty, which is why
      // options that need a name test for empty afterwards.
      if (hasInline) {
        v = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      // Advancing i uses up the next argument, so the loop does not read it as an option. It is
      // taken as it stands, even with a dash in front, which lets `--script -` work.
      v = args[++i];
      return true;
    };
    auto noValue = [&] {
      if (hasInline) error = arg + " takes no value";
      return !hasInline;
    };

    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return ParseResult::Error;
      out.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return ParseResult::Error;
      out.version = true;
    } else if (arg == "--headless") {
      if (!noValue()) return ParseResult::Error;
      out.headless = true;
    } else if (arg == "--data-dir") {
      if (!take(out.dataDir)) return ParseResult::Error;
      if (out.dataDir.empty()) return error = "--data-dir needs a folder", ParseResult::Error;
    } else if (arg == "--frames") {
      std::string v;
      if (!take(v)) return ParseResult::Error;
      // Zero is refused because the field uses it for no limit; a negative number parses and is
      // stopped by the same test.
      if (!ParseInt(v, out.frames) || out.frames <= 0)
        return error = "--frames expects a positive whole number, not '" + v + "'", ParseResult::Error;
    } else if (arg == "--seconds") {
      std::string v;
      if (!take(v)) return ParseResult::Error;
      if (!ParseDecimal(v, out.seconds) || out.seconds <= 0.0)
        return error = "--seconds expects a positive number, not '" + v + "'", ParseResult::Error;
    } else if (arg == "--seed") {
      std::string v;
      uint64_t seed = 0;
      if (!take(v)) return ParseResult::Error;
      // Parsing into a local keeps out.seed untouched on failure, and 0 remains a seed distinct
      // from no seed given.
      if (!ParseUnsigned(v, seed)) return error = "--seed expects a whole number, not '" + v + "'", ParseResult::Error;
      out.seed = seed;
    } else if (arg == "--log") {
      if (!take(out.logFile)) return ParseResult::Error;
      if (out.logFile.empty()) return error = "--log needs a file", ParseResult::Error;
    } else if (arg == "--script") {
      if (!take(out.script)) return ParseResult::Error;
      if (out.script.empty()) return error = "--script needs a file", ParseResult::Error;
    } else if (arg == "--screenshot") {
      if (!take(out.screenshot)) return ParseResult::Error;
      if (out.screenshot.empty()) return error = "--screenshot needs a file", ParseResult::Error;
    } else if (arg == "--level") {
      if (!take(out.level)) return ParseResult::Error;
      if (out.level.empty()) return error = "--level needs a file", ParseResult::Error;
    } else if (arg == "--watch") {
      if (!noValue()) return ParseResult::Error;
      out.watch = true;
    } else if (arg == "--scene") {
      if (!take(out.scene)) return ParseResult::Error;
    } else if (arg == "--window") {
      std::string v;
      if (!take(v)) return ParseResult::Error;
      const auto x = v.find('x');
      int64_t w = 0, h = 0;
      // For "1280x720" x is 4 and the halves are "1280" and "720"; "800x" fails on its empty
      // second half and "800x600x2" on the leftover "x2". The npos test must come first, since x +
      // 1 would wrap to 0. The limits are checked in 64 bits, so the casts to int below lose
      // nothing.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 16384 || h > 16384)
        return error = "--window expects WIDTHxHEIGHT in pixels, not '" + v + "'", ParseResult::Error;
      out.windowWidth = static_cast<int>(w);
      out.windowHeight = static_cast<int>(h);
    } else if (arg == "--fps") {
      if (!noValue()) return ParseResult::Error;
      out.showFps = true;
    } else if (arg == "--verbose") {
      if (!noValue()) return ParseResult::Error;
      out.verbose = true;
    } else if (arg == "--render-scale") {
      std::string v;
      if (!take(v)) return ParseResult::Error;
      double scale = 0.0;
      if (v == "auto") {
        // Storing 0 differs from leaving the option out: an unset value makes runs with a script
        // or a screenshot draw at 1.
        out.renderScale = 0.0f;
      } else if (ParseDecimal(v, scale) && scale >= 0.25 && scale <= 1.0) {
        out.renderScale = static_cast<float>(scale);
      } else {
        return error = "--render-scale expects auto or a number from 0.25 to 1, not '" + v + "'", ParseResult::Error;
      }
    } else if (arg == "--audio") {
      if (!noValue()) return ParseResult::Error;
      out.audio = true;
    } else {
      error = "unknown option '" + args[i] + "' (see --help)";
      return ParseResult::Error;
    }
  }
  if (out.watch && out.level.empty()) return error = "--watch needs --level FILE", ParseResult::Error;
  return ParseResult::Run;
}

// The scene names are joined with ", " and spliced into the last option's line; the rest of the
// text is fixed and has to be kept in step with ParseCommandLine by hand.
std::string HelpText(const std::vector<std::string>& scenes) {
  std::string known;
  for (size_t i = 0; i < scenes.size(); ++i) known += (i ? ", " : "") + scenes[i];
  return "Usage: vantrel [options]\n"
         "\n"
         "Vantrel: tap the tiles to walk, push blocks into the gaps, keep out of the guards'\n"
         "sight and reach the boat.\n"
         "\n"
         "Options:\n"
         "  --help              this text\n"
         "  --version           the version\n"
         "  --headless          no window: fixed 1/60 s frames, seeded randomness\n"
         "  --data-dir DIR      keep the save (gameData.pel) in DIR instead of the per-user\n"
         "                      data folder\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --seed N            seed the random source (headless runs default to 1)\n"
         "  --log FILE          copy the whole log to FILE\n"
         "  --verbose           print every log line; a windowed run prints only warnings\n"
         "                      and errors (headless runs print everything)\n"
         "  --script FILE       run a play script (see docs/script.md; - reads standard\n"
         "                      input); exits non-zero when an expectation fails\n"
         "  --screenshot FILE   write a PNG of the frame at the end of the run\n"
         "  --level FILE        play only this level file; a broken file is refused\n"
         "                      (exit code 1)\n"
         "  --watch             with --level: rebuild the level whenever the file changes\n"
         "  --window WxH        the window's size in pixels (default: 9:16, 90% of the\n"
         "                      display's height)\n"
         "  --fps               show the frame-time readout (the F key toggles it)\n"
         "  --render-scale S    draw the 3D scene at S (0.25 to 1) of the window's width\n"
         "                      and height, the interface always at full size; auto (the\n"
         "                      default) lowers it while frames miss 60 a second; runs\n"
         "                      with --script or --screenshot draw at 1 unless given\n"
         "  --audio             play sound in a headless run as well (a window always\n"
         "                      does when the machine has a sound device); headless runs\n"
         "                      with sound keep to real time\n"
         "  --scene NAME        the scene to start (known: " +
         known +
         ")\n"
         "\n"
         "Closing the window, Ctrl-C and SIGTERM save progress before quitting.\n";
}

}  // namespace Vantrel::App
