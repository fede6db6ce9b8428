// vantrel-level: the level designer's tools.
//
//   vantrel-level check FILE...       each level, or a content file (game.json) and every
//                                     level of its stage list, loaded as the game loads them
//   vantrel-level solve [--jobs N] [--strict] [--offset F] [--hints OUT] [--window WxH] FILE
//                                     the fewest winning moves as a play script, with the
//                                     par, the level's measures and the fairness report
//   vantrel-level solve --graph FILE  the hint table: every state, its best next move
//                                     and the moves to the nearest win
//   vantrel-level ladder [--table] [--docs DOC] [--jobs N] CONTENT
//                                     the ladder rules over the stage list (or its table),
//                                     and whether DOC holds that table as it stands
//   vantrel-level try [--window WxH] FILE X,Y...
//                                     plays taps as the solver does, saying what each did
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/LevelCheck.h"
#include "engine/core/Log.h"
#include "game/board/HintTable.h"
#include "tools/level/Ladder.h"
#include "tools/level/LevelSolver.h"

namespace {

// Prints the help to stderr, which leaves stdout to scripts, tables and fault lists. The result is
// an exit status, so a caller can refuse bad arguments with `return Usage()`.
int Usage() {
  std::fputs(
      "usage: vantrel-level check FILE...\n"
      "       vantrel-level solve [--jobs N] [--strict] [--offset FRAMES] [--hints OUT]\n"
      "                           [--window WxH] FILE\n"
      "       vantrel-level solve --graph [--jobs N] FILE\n"
      "       vantrel-level ladder [--table] [--docs DOC] [--jobs N] CONTENT\n"
      "       vantrel-level try [--window WxH] FILE X,Y...\n"
      "\n"
      "check  loads each level file (.level) exactly as the game does, or a content file\n"
      "       (.json) with every level of its stage list; prints FILE:LINE: fault for each\n"
      "       problem and exits 1 if there is one.\n"
      "solve  searches the level's states with the game's own rules and prints the fewest\n"
      "       winning moves as a play script (run it with vantrel --headless --level FILE\n"
      "       --script -), its par, the level's measures and a fairness report as # lines.\n"
      "       Exits 1 when the level cannot be won (or cannot be searched); with --strict\n"
      "       also 3 when the fairness report is not clean. --offset waits FRAMES after the\n"
      "       start of play; --hints OUT also writes the hint table to OUT. With --graph it\n"
      "       prints the hint table instead (the level's NAME.hints). --window plays in a\n"
      "       window of W x H pixels instead of the headless game's 1080x1920: its shape\n"
      "       turns the camera, and so what tall pieces hide from a tap.\n"
      "ladder solves every stage of a content file's stage list (game.json) and checks the\n"
      "       ladder rules (docs/levels.md); prints FAIL and the stage for each rule broken\n"
      "       and exits 1 if one is. With --table it prints the chapter table instead; with\n"
      "       --docs DOC it also fails when DOC (docs/levels.md) does not hold that table.\n"
      "try    plays the taps on the cells X,Y one after another, as the solver does, and\n"
      "       says how each ended (C play goes on, W won, L lost, S stuck, R retry button).\n",
      stderr);
  // 2 marks a malformed command line, distinct from 1 for a failed check or search and 3 for an
  // unfair level under --strict.
  return 2;
}

// "WxH" as a window size; false when it is not one the game would open.
bool ParseWindow(const std::string& text, Eng::Vec2i& window) {
  // `window` is written only once every test has passed, so a refused text leaves the caller's
  // default in place.
  int w = 0, h = 0;
  char tail = 0;
  // The trailing %c catches leftover text: "1080x1920" converts two fields and passes, while
  // "1080x1920px" converts three and is refused. Both sides may run from 64 to 16384 inclusive,
  // which also rules out zero and negative sizes.
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  window = {w, h};
  return true;
}

// The length test has to come first: the sizes are unsigned, so for a text shorter than `tail` the
// subtraction would wrap to a huge position.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Faults go to stdout one per line and the total to stderr, so piped output holds nothing but the
// faults. A file with faults does not stop the ones after it from being checked.
int Check(const std::vector<std::string>& files) {
  if (files.empty()) return Usage();
  int faults = 0;
  for (const std::string& f : files) {
    // The suffix alone decides, and case counts: anything not ending in ".json" is checked as a
    // single level.
    const auto found = EndsWith(f, ".json") ? Vantrel::App::LevelCheck::CheckContent(f) : Vantrel::App::LevelCheck::CheckLevel(f);
    for (const std::string& line : found) std::printf("%s\n", Eng::Log::Printable(line).c_str());
    faults += static_cast<int>(found.size());
  }
  if (faults) std::fprintf(stderr, "vantrel-level: %d fault%s\n", faults, faults == 1 ? "" : "s");
  // The count is reduced to 0 or 1 because a POSIX exit status keeps only its low eight bits: 256
  // faults returned as they are would read as success.
  return faults ? 1 : 0;
}

// Plays taps one after another as the solver does and says what each did.
int Try(std::vector<std::string> args) {
  Eng::Vec2i window{1080, 1920};
  // --window is recognised only ahead of the file. Removing the pair leaves the file at args[0]
  // and the taps from args[1] on, which the code below relies on.
  if (args.size() >= 2 && args[0] == "--window") {
    if (!ParseWindow(args[1], window)) return Usage();
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  Vantrel::Tools::GameProbe probe(args[0], window);
  std::string error;
  if (!probe.Boot(error)) {
    std::fprintf(stderr, "%s\n", Eng::Log::Printable(error).c_str());
    return 1;
  }
  // All taps go to the same probe, so each starts from where the one before left the game.
  // Coordinates are parsed as they are reached: a malformed one ends with the usage text after the
  // earlier taps have been played and printed.
  for (size_t i = 1; i < args.size(); ++i) {
    int x = 0, y = 0;
    if (std::sscanf(args[i].c_str(), "%d,%d", &x, &y) != 2) return Usage();
    const Vantrel::Tools::Move m = probe.Tap({x, y});
    const Eng::Vec2i at = probe.CharacterCell();
    // The outcome's own value is the letter to print, hence the cast.
    std::printf("tap %d,%d: %c after %d frames%s; character on %d,%d\n", x, y, static_cast<char>(m.outcome), m.frames,
                m.brushed ? ", near a cone" : "", at.x, at.y);
    // Any outcome but Continue ends the run and the remaining taps are dropped. The state below is
    // still printed and the exit status is still 0, even after a loss.
    if (m.outcome != Vantrel::Tools::Outcome::Continue) break;
  }
  const Vantrel::Scripts::Elements::BoardState state = probe.State();
  std::printf("state %s: %s\n", state.KeyText().c_str(), state.board.c_str());
  return 0;
}

// The hint table as shipped beside the level: a header naming the command that remakes it.
std::string HintFile(const std::string& file, const Vantrel::Tools::SolveResult& r) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare "a.level" is kept
  // whole; "x/y/a.level" becomes "a.level".
  const std::string name = file.substr(file.find_last_of('/') + 1);
  // The header names the level under content/levels/ wherever the file was read from, so the
  // table's text does not depend on the path given.
  const std::string level = "content/levels/" + name;
  return "# Hints for " + name + ": every state at rest, its best next move and the moves to the nearest win.\n"
         "# Made by: build/vantrel-level solve --graph " + level + " > " +
         Vantrel::Scripts::Elements::HintTable::PathFor(level) + "\n" + r.hints;
}

int Solve(const std::vector<std::string>& args) {
  Vantrel::Tools::SolveOptions options;
  // hardware_concurrency may return 0 when the count is unknown, which the outer max turns into 1.
  // With 2 cores this gives 2 jobs, with 16 it gives 4.
  options.jobs = static_cast<int>(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  // The environment replaces the default and is not held to 4. A --jobs option is read later and
  // so wins over both. Text that is not a number reads as 0 and becomes 1.
  if (const char* env = std::getenv("VANTREL_LEVEL_JOBS")) options.jobs = std::max(1, std::atoi(env));
  bool strict = false, graph = false;
  int offset = 0;
  std::string file, hintsOut;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--strict") {
      strict = true;
    } else if (args[i] == "--graph") {
      graph = true;
    } else if (args[i] == "--hints" && i + 1 < args.size()) {
      hintsOut = args[++i];
    } else if (args[i] == "--window" && i + 1 < args.size()) {
      if (!ParseWindow(args[++i], options.window)) return Usage();
    } else if ((args[i] == "--jobs" || args[i] == "--offset") && i + 1 < args.size()) {
      const int v = std::atoi(args[i + 1].c_str());
      if (args[i] == "--jobs") options.jobs = std::max(1, v);
      else offset = std::max(0, v);
      ++i;
    } else if (file.empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      // Reached by an unknown option, a second file name, or an option whose value is missing: a
      // final "--jobs" fails its own branch for want of a next argument and, starting with "--",
      // is not taken as the file.
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  // A level with faults is never searched. They are printed to stderr here, unlike in Check,
  // because stdout is meant for the script or the hint table.
  const auto faults = Vantrel::App::LevelCheck::CheckLevel(file);
  if (!faults.empty()) {
    for (const std::string& line : faults) std::fprintf(stderr, "%s\n", Eng::Log::Printable(line).c_str());
    return 1;
  }
  const Vantrel::Tools::SolveResult r = Vantrel::Tools::LevelSolver::Solve(file, options);
  if (!r.error.empty()) {
    std::fprintf(stderr, "%s\n", Eng::Log::Printable(r.error).c_str());
    return 1;
  }
  // Written before the test for a win, so a level that was searched but cannot be won still gets
  // its table.
  if (!hintsOut.empty()) {
    std::FILE* out = std::fopen(hintsOut.c_str(), "w");
    // The close is part of the test because output is buffered: a full disk may show only when
    // fclose flushes the last of it.
    if (!out || std::fputs(HintFile(file, r).c_str(), out) < 0 || std::fclose(out) != 0) {
      std::fprintf(stderr, "vantrel-level: cannot write %s\n", hintsOut.c_str());
      return 1;
    }
  }
  // Returns ahead of the win and fairness tests, so with --graph a level that cannot be won still
  // exits 0, and --strict and --offset have no effect.
  if (graph) {
    std::fputs(HintFile(file, r).c_str(), stdout);
    return 0;
  }
  if (!r.solved) {
    std::printf("# %s\n# states %d\n%s", file.c_str(), r.states, r.Report().c_str());
    std::fprintf(stderr, "vantrel-level: %s cannot be won (%d states searched)\n", file.c_str(), r.states);
    return 1;
  }
  std::string name = file.substr(file.find_last_of('/') + 1);
  std::fputs(r.Script(name, offset).c_str(), stdout);
  // Fairness changes only the exit status; the script has already been printed in full, with or
  // without --strict.
  return strict && !r.fair() ? 3 : 0;
}

int LadderCheck(const std::vector<std::string>& args) {
  Vantrel::Tools::SolveOptions options;
  options.jobs = static_cast<int>(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  if (const char* env = std::getenv("VANTREL_LEVEL_JOBS")) options.jobs = std::max(1, std::atoi(env));
  bool table = false;
  std::string content, doc;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--table") table = true;
    else if (args[i] == "--docs" && i + 1 < args.size()) doc = args[++i];
    else if (args[i] == "--jobs" && i + 1 < args.size()) options.jobs = std::max(1, std::atoi(args[++i].c_str()));
    else if (content.empty() && args[i].rfind("--", 0) != 0) content = args[i];
    else return Usage();
  }
  if (content.empty()) return Usage();
  Vantrel::Tools::Ladder ladder;
  std::string error;
  // Measure runs only if Load succeeded, and whichever fails leaves its message in `error`.
  if (!ladder.Load(content, error) || !ladder.Measure(options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The table is printed without judging the rules, so --docs is ignored when --table is given.
  if (table) {
    std::fputs(ladder.Table().c_str(), stdout);
    return 0;
  }
  auto faults = ladder.Faults();
  // A mismatch with the document counts as one more broken rule, its text taken from `error`, so
  // it is printed with the rest and makes the exit status 1.
  if (!doc.empty() && !ladder.DocumentHoldsTable(doc, error))
    faults.push_back(error + "\n  (paste the output of: vantrel-level ladder --table " + content + ")");
  for (const std::string& f : faults) std::printf("FAIL %s\n", f.c_str());
  if (faults.empty()) std::printf("ok   the ladder of %zu stages keeps its rules\n", ladder.stages.size());
  return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  // Has to be a copy: the erase below shifts the remaining arguments down, and a reference to the
  // front would then name the command's first argument.
  const std::string command = args.front();
  args.erase(args.begin());
  Eng::Log::SetQuiet(true);
  if (command == "check") return Check(args);
  if (command == "solve") return Solve(args);
  if (command == "try") return Try(args);
  if (command == "ladder") return LadderCheck(args);
  return Usage();
}
