// vantrel-explore: plays level files through the real game headless and reports any state
// that breaks an invariant, with a play script that reproduces it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/board/GridElements.h"
#include "tools/explore/ExploreSession.h"
#include "tools/explore/Explorer.h"
#include "tools/explore/InvariantChecker.h"

namespace fs = std::filesystem;
using namespace Vantrel::Explore;

namespace {

// Parses the options, then replays scripts, benchmarks, or explores every pairing of level and
// seed. When exploring, RunJob turns one pairing into a text report that ends in a RESULT line of
// numbers. RunAll gets that text straight from the call or, with several jobs, through a temporary
// file written by a forked child. Absorb then prints the readable lines and adds the RESULT
// numbers to Totals, so both routes share one format. The exit code of an exploring run comes from
// the summed violations, which leave out those listed with --known.
const char* kHelp =
    "usage: vantrel-explore [options]\n"
    "Plays level files through the real game (headless, the real input path) and checks the\n"
    "game's invariants after every frame. Without --level: every level of the stage list.\n"
    "\n"
    "  --level FILE      explore this level file (may be given more than once)\n"
    "  --actions N       actions per level and seed (default 2000)\n"
    "  --seconds S       wall-clock seconds per level and seed (default: no limit)\n"
    "  --seed N          the explorer's first seed (default 1)\n"
    "  --seeds K         explore each level with K seeds, N .. N+K-1 (default 1)\n"
    "  --jobs J          run up to J levels or seeds at once in separate processes\n"
    "                    (default 1; 0: one per core)\n"
    "  --out DIR         write each violation's play script into DIR\n"
    "  --replay FILE     play a script with the invariants checked (the level is read from\n"
    "                    its '# level:' line unless --level is given); may be repeated\n"
    "  --bench           actions per second on the largest starter level: one process, then\n"
    "                    one per core (--seconds sets each run's length, default 10)\n"
    "  --known FILE      faults already known and not yet mended, one 'LEVEL INVARIANT' a\n"
    "                    line (LEVEL: the file name without .level, or * for any): reported,\n"
    "                    not failed\n"
    "  --unless-quick    do nothing (exit 77) when VANTREL_TEST_QUICK=1\n"
    "\n"
    "Exit code: 0 nothing broke, 1 a violation was found (or a replayed script broke an\n"
    "invariant), 2 bad arguments or a file that cannot be read.\n";

// Filled by the option loop in main and then handed to the run functions. Empty levels mean the
// stage list when exploring, or the script's own level line when replaying; an empty out means no
// script files are written.
struct Options {
  std::vector<std::string> levels, replays;
  int64_t actions = 2000;
  double seconds = 0.0;
  uint64_t seed = 1;
  int seeds = 1;
  int jobs = 1;
  std::string out;
  bool bench = false;
  std::set<std::pair<std::string, std::string>> known;  // level stem, invariant
};

std::string SourceDir() { return VANTREL_SOURCE_DIR; }

// A path as a reader of this checkout would type it: relative to the checkout when inside it.
std::string Label(const std::string& path) {
  // Both sides are made canonical first, so that symbolic links or dots in either path do not hide
  // that one contains the other. With the checkout at /work/v, /work/v/data/a.level becomes
  // data/a.level, while /tmp/a.level would start with ".." and is returned as it was given.
  std::error_code ec;
  fs::path abs = fs::weakly_canonical(fs::absolute(path), ec);
  fs::path rel = abs.lexically_relative(fs::weakly_canonical(SourceDir(), ec));
  if (!rel.empty() && *rel.begin() != "..") return rel.string();
  return path;
}

// A path that exists from the working directory wins over the same path inside the checkout. When
// neither exists the path comes back unchanged, so that a later error names what the user typed.
std::string Resolve(const std::string& path) {
  if (fs::exists(path)) return path;
  fs::path inSource = fs::path(SourceDir()) / path;
  if (fs::exists(inSource)) return inSource.string();
  return path;
}

bool StageLevels(std::vector<std::string>& out, std::string& error) {
  using namespace ProjectUtility::Engine::Editable::DataRelated;
  // The loader fills three components, so a throwaway scene is built to hold them; only the stage
  // list is read here, and the file names are copied out before the scene goes away.
  Eng::Scene scene;
  auto& holder = scene.CreateObject("Content");
  auto& stages = holder.AddComponent<StageData>();
  auto& progress = holder.AddComponent<LevelCommonData>();
  auto& timers = holder.AddComponent<TimerData>();
  if (!Vantrel::App::LoadGameContent(Vantrel::App::DefaultContentFile(), stages, progress, timers, error)) return false;
  for (const auto& s : stages.stages) out.push_back(s.levelFile);
  return true;
}

// Only builds the name and creates nothing. The process id keeps concurrent processes apart, and
// the tag separates uses within one process; a call after fork therefore gives a different name
// than the same call before it.
std::string DataFolder(const std::string& tag) {
  return (fs::temp_directory_path() / ("vantrel-explore-" + std::to_string(getpid()) + "-" + tag)).string();
}

std::string SafeName(std::string s) {
  // Works on its own copy of the string. Anything but letters, digits and hyphens becomes a
  // hyphen, so "Level 1_b" gives "Level-1-b". The cast is needed because isalnum is undefined for
  // negative char values.
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
  return s;
}

// One level and seed: the report as text, and a last machine-readable line.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // User and system time are added, whole seconds and microseconds apart: 1.25 s of user time and
  // 0.5 s of system time give 1.75.
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string RunJob(const std::string& level, uint64_t seed, const Options& o, int& violations) {
  // The process counter never starts over, and with one job several runs share this process, so
  // each run reports the difference from its own start.
  const double cpuBefore = CpuSeconds();
  const std::string folder = DataFolder(std::to_string(seed));
  Explorer explorer(level, Label(level), folder, seed);
  ExploreBudget budget;
  budget.actions = o.actions;
  budget.seconds = o.seconds;
  ExploreReport r = explorer.Run(budget);
  // The error code overload keeps a failed cleanup from throwing and losing the report.
  std::error_code ec;
  fs::remove_all(folder, ec);
  std::ostringstream s;
  char line[512];
  std::snprintf(line, sizeof line,
                "explore %s seed %llu: %lld actions, %lld frames, %lld runs, %lld states, %lld undos replayed, %.1f s "
                "(%.0f actions/s): %zu "
                "violation%s\n",
                r.level.c_str(), static_cast<unsigned long long>(seed), static_cast<long long>(r.actions),
                static_cast<long long>(r.frames), static_cast<long long>(r.runs), static_cast<long long>(r.states),
                static_cast<long long>(r.undos), r.seconds, r.seconds > 0 ? r.actions / r.seconds : 0.0, r.findings.size(),
                r.findings.size() == 1 ? "" : "s");
  s << line;
  int known = 0;
  for (const Finding& f : r.findings) {
    // A known entry must match the file name without its extension exactly, or be "*" for any
    // level; the invariant name must match exactly in both cases.
    if (o.known.count({fs::path(level).stem().string(), f.violation.invariant}) ||
        o.known.count({"*", f.violation.invariant})) {
      ++known;
      s << "KNOWN " << f.violation.invariant << " on " << r.level << " (listed as not yet mended): " << f.violation.detail
        << "\n";
      continue;
    }
    // From here on the finding is a new one: it gets its play script in the report, and also in a
    // file when an output folder was given.
    s << "VIOLATION " << f.violation.invariant << " on " << r.level << ": " << f.violation.detail << " (broken "
      << f.seen << (f.seen == 1 ? " time" : " times") << ")\n";
    std::string file;
    if (!o.out.empty()) {
      fs::create_directories(o.out, ec);
      file = (fs::path(o.out) / (SafeName(fs::path(r.level).stem().string()) + "-" + f.violation.invariant + "-seed" +
                                 std::to_string(seed) + ".script"))
                 .string();
      std::ofstream(file) << f.script;
      s << "  script written to " << file << "\n";
    }
    s << "---- play script ----\n" << f.script << "---------------------\n";
  }
  // The summary line at the top counts every finding, but the RESULT line leaves out the known
  // ones: with three findings, one of them known, the top says 3 and RESULT says 2.
  violations = static_cast<int>(r.findings.size()) - known;
  // Absorb reads this line back with sscanf, so the order and the number of fields must stay the
  // same in both places.
  std::snprintf(line, sizeof line, "RESULT %lld %lld %.3f %d %.3f\n", static_cast<long long>(r.actions),
                static_cast<long long>(r.frames), r.seconds, violations, CpuSeconds() - cpuBefore);
  s << line;
  return s.str();
}

// Sums over jobs, so with jobs running side by side the seconds here can exceed the time that
// really passed; callers measure that themselves.
struct Totals {
  int64_t actions = 0, frames = 0;
  double seconds = 0.0;     // summed over the jobs, wall clock
  double cpuSeconds = 0.0;  // summed over the jobs, processor time
  int violations = 0;
};

void Absorb(const std::string& text, Totals& t, bool print) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // RESULT lines are taken out of the printed text even when print is false, so a silent caller
    // still gets its totals.
    if (line.rfind("RESULT ", 0) == 0) {
      long long a = 0, f = 0;
      double sec = 0, cpu = 0;
      int v = 0;
      // All five fields must be read before any is added, so a line cut short changes no total.
      if (std::sscanf(line.c_str(), "RESULT %lld %lld %lf %d %lf", &a, &f, &sec, &v, &cpu) == 5) {
        t.actions += a;
        t.frames += f;
        t.seconds += sec;
        t.cpuSeconds += cpu;
        t.violations += v;
      }
      continue;
    }
    if (print) std::printf("%s\n", line.c_str());
  }
  std::fflush(stdout);
}

// Runs the jobs, up to `jobs` at once, each in a process of its own; prints each report as
// it ends (in job order) and answers the totals.
Totals RunAll(const std::vector<std::pair<std::string, uint64_t>>& work, const Options& o, int jobs, bool print) {
  Totals t;
  // A single job at a time needs no fork and no temporary file: the work runs in this process and
  // each report is printed before the next run begins.
  if (jobs <= 1) {
    for (const auto& [level, seed] : work) {
      int v = 0;
      Absorb(RunJob(level, seed, o, v), t, print);
    }
    return t;
  }
  struct Child {
    pid_t pid;
    std::string file;
  };
  // There is one slot per job, in job order. A slot not yet started holds -1, which cannot equal
  // the process id of a child that has ended.
  std::vector<Child> children(work.size(), Child{-1, {}});
  size_t next = 0, done = 0, printed = 0;
  int running = 0;
  std::vector<bool> finished(work.size(), false);
  // Output still in the buffer would be copied into each child by fork, so it is written out
  // first. Absorb flushes again after each report, before the outer loop comes back to start more
  // children.
  std::fflush(stdout);
  while (done < work.size()) {
    while (running < jobs && next < work.size()) {
      // The name is made before fork, because it contains the process id: parent and child must
      // agree on the parent's name for the file.
      const std::string file = DataFolder("job" + std::to_string(next)) + ".txt";
      const pid_t pid = fork();
      if (pid == 0) {
        int v = 0;
        std::string text = RunJob(work[next].first, work[next].second, o, v);
        std::ofstream(file) << text;
        // Leaves without running exit handlers or flushing the stdio buffers inherited from the
        // parent. The report is already on disk, since the temporary stream closes at the end of
        // the statement above.
        std::_Exit(0);
      }
      children[next] = {pid, file};
      ++next;
      ++running;
    }
    int status = 0;
    const pid_t pid = wait(&status);
    if (pid < 0) break;
    // Children end in any order, so the process id is looked up to find which job it was.
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i].pid == pid) finished[i] = true;
    --running;
    ++done;
    // Prints the finished reports that come next in job order. If job 2 ends before jobs 0 and 1
    // it is only marked; once 0 and then 1 are done, 1 and 2 are printed in the same pass.
    while (printed < work.size() && finished[printed]) {
      std::ifstream in(children[printed].file);
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().empty()) std::printf("explore %s: the process ended without a report\n", work[printed].first.c_str());
      Absorb(text.str(), t, print);
      std::error_code ec;
      fs::remove(children[printed].file, ec);
      ++printed;
    }
  }
  return t;
}

// Answers 0 when the script played through, 1 when an invariant broke and 2 when it could not be
// played. With several scripts, main keeps the highest of these.
int Replay(const std::string& file, const Options& o) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "vantrel-explore: %s: cannot be read\n", file.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  // A level given on the command line overrides the script's own line, and only the first one
  // given is used, for every script replayed.
  std::string level = o.levels.empty() ? "" : o.levels.front();
  if (level.empty()) {
    std::istringstream lines(text.str());
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("# level: ", 0) == 0) {
        // The prefix "# level: " is nine characters long, so the rest of the line is the path. The
        // first such line wins.
        level = line.substr(9);
        break;
      }
  }
  if (level.empty()) {
    std::fprintf(stderr, "vantrel-explore: %s: no '# level: FILE' line and no --level\n", file.c_str());
    return 2;
  }
  level = Resolve(level);
  std::string error;
  const std::string folder = DataFolder("replay");
  auto v = Explorer::Replay(level, folder, text.str(), file, error);
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (v) {
    std::printf("%s: the invariant \"%s\" broke at frame %lld: %s\n", file.c_str(), v->invariant.c_str(),
                static_cast<long long>(v->frame), v->detail.c_str());
    return 1;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "vantrel-explore: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s: played to the end, every invariant held\n", file.c_str());
  return 0;
}

// The starter level with the most board cells.
std::string LargestLevel(const std::vector<std::string>& levels) {
  std::string best;
  // Starting below zero lets a level that was built but shows no grid still be chosen, with a
  // count of 0.
  int most = -1;
  for (const std::string& level : levels) {
    ExploreSession s(level, DataFolder("size"), 1);
    if (!s.built()) continue;
    // The grid may not be there straight after loading, so up to 30 frames are stepped until it
    // appears.
    for (int i = 0; i < 30 && !s.grid(); ++i) s.Step();
    int cells = 0;
    if (auto* g = s.grid()) cells = static_cast<int>(g->allGrids.size());
    // The strict comparison keeps the earlier level when two have the same number of cells.
    if (cells > most) {
      most = cells;
      best = level;
    }
  }
  std::error_code ec;
  fs::remove_all(DataFolder("size"), ec);
  return best;
}

// Takes the options by value, so the limits changed here stay within the benchmark. The --jobs
// setting has no part in it: the process counts are one and then one per core.
int Bench(const std::vector<std::string>& levels, Options o) {
  const std::string level = LargestLevel(levels);
  if (level.empty()) return 2;
  if (o.seconds <= 0.0) o.seconds = 10.0;
  // An action budget too large to reach leaves the time limit to end each run; the division keeps
  // it well clear of the integer's upper end.
  o.actions = INT64_MAX / 4;
  // hardware_concurrency may answer 0 when the count is unknown, hence the floor of 1.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::printf("bench: %s, %.0f s per run\n", Label(level).c_str(), o.seconds);
  auto run = [&](int processes) {
    std::vector<std::pair<std::string, uint64_t>> work;
    // Each process plays the same level with its own seed, counting up from the first, so the
    // processes do not all repeat one run.
    for (int i = 0; i < processes; ++i) work.emplace_back(level, o.seed + static_cast<uint64_t>(i));
    const auto begin = std::chrono::steady_clock::now();
    Totals t = RunAll(work, o, processes, false);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Rates are taken over the wall time of the whole batch: 8000 actions by 4 processes in 10 s
    // print as 800 actions/s and 200 per process.
    std::printf("bench: %d process%s: %lld actions, %lld frames in %.1f s: %.0f actions/s (%.0f per process; %.0f "
                "per second of processor time), %.0f frames/s, %d violation%s\n",
                processes, processes == 1 ? "" : "es", static_cast<long long>(t.actions),
                static_cast<long long>(t.frames), wall, t.actions / wall, t.actions / wall / processes,
                t.cpuSeconds > 0 ? t.actions / t.cpuSeconds : 0.0, t.frames / wall, t.violations,
                t.violations == 1 ? "" : "s");
    std::fflush(stdout);
  };
  run(1);
  if (cores > 1) run(cores);
  return 0;
}

bool Number(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The whole string must be used up, so "12x" is refused and "1e3" is read as 1000. The check for
  // an empty string is needed because strtod would stop at its start, which is also its end.
  return !s.empty() && end == s.c_str() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool unlessQuick = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Reads the argument after the option and steps i past it, so that the loop does not take the
    // value for an option. A missing or malformed number ends the program with code 2.
    auto value = [&](double& v) {
      if (i + 1 >= argc || !Number(argv[i + 1], v)) {
        std::fprintf(stderr, "vantrel-explore: %s needs a number\n", a.c_str());
        std::exit(2);
      }
      ++i;
    };
    auto text = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vantrel-explore: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    double v = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      std::string names;
      for (const std::string& n : InvariantChecker::Names()) names += (names.empty() ? "" : ", ") + n;
      std::printf("\nThe invariants, as a violation names them: %s.\n", names.c_str());
      return 0;
    } else if (a == "--level") {
      o.levels.push_back(text());
    } else if (a == "--replay") {
      o.replays.push_back(text());
    } else if (a == "--out") {
      o.out = text();
    } else if (a == "--actions") {
      value(v);
      o.actions = static_cast<int64_t>(v);
    } else if (a == "--seconds") {
      value(v);
      o.seconds = v;
    } else if (a == "--seed") {
      value(v);
      o.seed = static_cast<uint64_t>(v);
    } else if (a == "--seeds") {
      value(v);
      // Fractions are cut off and anything below 1 is raised to 1, so each level is explored at
      // least once.
      o.seeds = std::max(1, static_cast<int>(v));
    } else if (a == "--jobs") {
      value(v);
      o.jobs = static_cast<int>(v);
    } else if (a == "--known") {
      const std::string file = text();
      std::ifstream in(file);
      if (!in) {
        std::fprintf(stderr, "vantrel-explore: %s: cannot be read\n", file.c_str());
        return 2;
      }
      std::string line;
      while (std::getline(in, line)) {
        // Drops everything from the first '#'. Without one, find gives npos and the whole line is
        // kept; lines left blank are skipped below.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string level, invariant;
        if (!(words >> level)) continue;
        if (!(words >> invariant)) {
          std::fprintf(stderr, "vantrel-explore: %s: '%s' names no invariant\n", file.c_str(), level.c_str());
          return 2;
        }
        o.known.insert({level, invariant});
      }
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--unless-quick") {
      unlessQuick = true;
    } else {
      std::fprintf(stderr, "vantrel-explore: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }
  // Checked after the loop, so the option works in any position, and a bad option still ends with
  // code 2 rather than 77.
  if (unlessQuick) {
    const char* quick = std::getenv("VANTREL_TEST_QUICK");
    if (quick && std::string(quick) == "1") {
      std::printf("vantrel-explore: skipped (VANTREL_TEST_QUICK=1)\n");
      return 77;
    }
  }
  // Set before any level is loaded or any child forked, so the children inherit it.
  Eng::Log::SetQuiet(true);
  if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // Replays come first: when any are given, --bench and the exploring options have no effect.
  if (!o.replays.empty()) {
    int code = 0;
    for (const std::string& r : o.replays) code = std::max(code, Replay(r, o));
    return code;
  }

  std::vector<std::string> levels;
  for (const std::string& l : o.levels) levels.push_back(Resolve(l));
  if (levels.empty()) {
    std::string error;
    if (!StageLevels(levels, error)) {
      std::fprintf(stderr, "vantrel-explore: %s\n", error.c_str());
      return 2;
    }
  }
  // Every path is checked before the first run, so a mistyped name ends the program at once
  // instead of after the levels ahead of it have been played.
  for (const std::string& l : levels)
    if (!fs::exists(l)) {
      std::fprintf(stderr, "vantrel-explore: %s: no such level file\n", l.c_str());
      return 2;
    }
  if (o.bench) return Bench(levels, o);

  // Seeds vary fastest: two levels with seeds 5 and 6 give A5, A6, B5, B6, which is also the order
  // the reports are printed in.
  std::vector<std::pair<std::string, uint64_t>> work;
  for (const std::string& l : levels)
    for (int k = 0; k < o.seeds; ++k) work.emplace_back(l, o.seed + static_cast<uint64_t>(k));
  const auto begin = std::chrono::steady_clock::now();
  Totals t = RunAll(work, o, o.jobs, true);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("explore: %zu level%s, %lld actions, %lld frames in %.1f s: %d violation%s\n", levels.size(),
              levels.size() == 1 ? "" : "s", static_cast<long long>(t.actions), static_cast<long long>(t.frames), wall,
              t.violations, t.violations == 1 ? "" : "s");
  return t.violations > 0 ? 1 : 0;
}
