#include "tools/level/LevelSolver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>

namespace Vantrel::Tools {
namespace {

using Scripts::Elements::BoardState;

// The same text gives the same hash in every process, which is what lets keys from different
// workers be matched. The unsigned char keeps bytes above 127 from being sign-extended.
uint64_t Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Runs `body` in a child process and returns what it wrote: the state in hand stays as it
// was for the next try.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string out = body();
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(r));
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return text;
}

// How one move ended, as a child reports it.
struct Tried {
  Outcome outcome = Outcome::Stuck;
  bool brushed = false;
  uint32_t stars = 0;
  uint64_t key = 0, board = 0;
  Eng::Vec2i cell{-1, -1};
  bool selected = false;  // a block is chosen (and nothing else happened)
};

std::string Encode(GameProbe& probe, const Move& m) {
  const BoardState s = probe.State();
  char line[200];
  std::snprintf(line, sizeof line, "%c %d %u %016llx %016llx %d %d %d\n", static_cast<char>(m.outcome), m.brushed ? 1 : 0,
                probe.StarsTaken(), static_cast<unsigned long long>(s.key),
                static_cast<unsigned long long>(Hash(s.board)), s.cell.x, s.cell.y, probe.LitCells().empty() ? 0 : 1);
  return line;
}

Tried Decode(const std::string& text) {
  Tried t;
  char o = 'S';
  int brushed = 0, selected = 0;
  unsigned long long key = 0, board = 0;
  if (std::sscanf(text.c_str(), "%c %d %u %llx %llx %d %d %d", &o, &brushed, &t.stars, &key, &board, &t.cell.x, &t.cell.y,
                  &selected) == 8) {
    t.outcome = static_cast<Outcome>(o);
    t.brushed = brushed != 0;
    t.key = key;
    t.board = board;
    t.selected = selected != 0;
  }
  return t;
}

// Plays a move in a child (`play(wait)` waits `wait` frames before its last tap). A move
// that came near a cone is played again at each frame of the guards' look (every 12
// frames): it must end the same way, or it hangs on timing.
bool HangsOnTiming(const std::function<Move(int)>& play, GameProbe& probe, const Tried& t) {
  for (int k = 1; k < 12; ++k) {
    const Tried other = Decode(InChild([&] { return Encode(probe, play(k)); }));
    // Where a loss or a win leaves the board does not matter, only that it came.
    if (other.outcome != t.outcome || (t.outcome == Outcome::Continue && other.key != t.key)) return true;
  }
  return false;
}

Tried Attempt(const std::function<Move(int)>& play, GameProbe& probe, bool phaseTest, bool& timing) {
  const Tried t = Decode(InChild([&] { return Encode(probe, play(0)); }));
  timing = t.brushed && phaseTest && HangsOnTiming(play, probe, t);
  return t;
}

std::string Line(const SolverMove& m, const Tried& t, bool timing) {
  char line[256];
  std::snprintf(line, sizeof line, "A %c %d %d %d %d %d %d %d %c %d %d %u %016llx %016llx %d %d %d %d\n", m.kind,
                m.stand.x, m.stand.y, m.block.x, m.block.y, m.destination.x, m.destination.y, m.direct ? 1 : 0,
                static_cast<char>(t.outcome), t.brushed ? 1 : 0, timing ? 1 : 0, t.stars,
                static_cast<unsigned long long>(t.key), static_cast<unsigned long long>(t.board), t.cell.x, t.cell.y,
                m.via.x, m.via.y);
  return line;
}

// How many other starts a walk caught by a cone is tried from.
constexpr int kRetryStarts = 6;

// Every move worth trying from the state in hand, one "A ..." line each; moves that change
// nothing are left out.
std::string Expand(GameProbe& probe, bool phaseTest, bool pushes) {
  const BoardState here = probe.State();
  std::string out;
  auto changed = [&](const Tried& t) { return t.outcome != Outcome::Continue || t.key != here.key; };
  for (const Eng::Vec2i& c : probe.WalkCells(here)) {
    bool timing = false;
    const Tried t = Attempt(
        [&](int wait) {
          probe.Wait(wait);
          return probe.Tap(c);
        },
        probe, phaseTest, timing);
    SolverMove m;
    m.kind = 'W';
    m.stand = c;
    if (changed(t) && t.outcome != Outcome::Restart) out += Line(m, t, timing);
    // The path finder's way depends on where the walk starts: a walk caught by a cone from
    // here (or brushing one) is tried from the region's tiles nearest to the cell, until
    // one start does better. From farther away the way only gets longer.
    if (!pushes || (t.outcome != Outcome::Lost && !t.brushed)) continue;
    int tries = 0;
    for (const Eng::Vec2i& from : probe.RegionCells(here, c)) {
      if (from == here.cell) continue;
      if (++tries > kRetryStarts) break;
      const std::string found = InChild([&] {
        const Move walk = probe.Tap(from);
        const BoardState there = probe.State();
        if (walk.outcome != Outcome::Continue || there.key != here.key || there.cell != from) return std::string();
        auto play = [&](int wait) {
          probe.Wait(wait);
          return probe.Tap(c);
        };
        const Tried v = Decode(InChild([&] { return Encode(probe, play(0)); }));
        const bool better = v.outcome != Outcome::Lost && (t.outcome == Outcome::Lost || !v.brushed);
        if (!better || !changed(v) || v.outcome == Outcome::Restart) return std::string();
        SolverMove via = m;
        via.kind = 'V';
        via.via = from;
        return Line(via, v, v.brushed && phaseTest && HangsOnTiming(play, probe, v));
      });
      if (found.empty()) continue;
      out += found;
      break;
    }
  }
  // The pushes from the tile `q`, once the character stands there.
  auto pushesFrom = [&](const Eng::Vec2i& q, const Eng::Vec2i& via) {
    std::string found;
    for (const Eng::Vec2i& b : probe.BlocksBeside(q)) {
      SolverMove m;
      m.kind = 'P';
      m.stand = q;
      m.block = b;
      m.destination = b + (b - q);
      m.direct = true;
      m.via = via;
      bool timing = false;
      const Tried t = Attempt(
          [&](int wait) {
            probe.Wait(wait);
            return probe.Tap(b);
          },
          probe, phaseTest, timing);
      if (changed(t)) {
        if (t.outcome != Outcome::Restart) found += Line(m, t, timing);
        continue;
      }
      if (!t.selected) continue;  // the block cannot go that way
      m.direct = false;
      found += InChild([&] {
        std::string lit;
        probe.Tap(b);
        for (const Eng::Vec2i& d : probe.LitCells()) {
          m.destination = d;
          bool late = false;
          const Tried p = Attempt(
              [&](int wait) {
                probe.Wait(wait);
                return probe.Tap(d);
              },
              probe, phaseTest, late);
          if (changed(p) && p.outcome != Outcome::Restart) lit += Line(m, p, late);
        }
        return lit;
      });
    }
    return found;
  };
  // A walk inside the region that changes nothing, ending on `to`.
  auto plainWalk = [&](const Eng::Vec2i& to) {
    if (to == probe.CharacterCell()) return true;
    const Move walk = probe.Tap(to);
    const BoardState there = probe.State();
    return walk.outcome == Outcome::Continue && there.key == here.key && there.cell == to;
  };
  for (const Eng::Vec2i& q : pushes ? probe.StandCells(here) : std::vector<Eng::Vec2i>{}) {
    const std::string direct = InChild([&] { return plainWalk(q) ? "ok\n" + pushesFrom(q, {-1, -1}) : std::string(); });
    if (!direct.empty()) {
      out += direct.substr(3);
      continue;
    }
    // The walk there is caught on its way (the path finder's way passes a cone): from
    // another tile of the region it may not be.
    int tries = 0;
    for (const Eng::Vec2i& via : probe.RegionCells(here, q)) {
      if (via == here.cell || via == q) continue;
      if (++tries > kRetryStarts) break;
      const std::string found =
          InChild([&] { return plainWalk(via) && plainWalk(q) ? "ok\n" + pushesFrom(q, via) : std::string(); });
      if (found.empty()) continue;
      out += found.substr(3);
      break;
    }
  }
  return out;
}

struct Action {
  int from = 0;  // the place it was tried from
  SolverMove move;
  Outcome outcome = Outcome::Continue;
  bool brushed = false, timing = false;
  uint32_t stars = 0;
  uint64_t key = 0, board = 0;
  Eng::Vec2i cell{-1, -1};
  int to = -1;  // the place it leads to
};

// A state: the board's configuration and the character's region.
struct Region {
  uint64_t key = 0, board = 0;
  uint32_t stars = 0;
  int first = -1;             // the place its pushes were tried from
  std::vector<int> places;
  std::vector<int> pushes;    // tried once for the region: from its own tile, a push is the same move anywhere
};

// Where in a state the character stands: walks are tried from each place, since the path
// finder's way to a cell depends on where the walk starts.
struct Place {
  int region = -1;
  Eng::Vec2i cell{-1, -1};
  std::vector<Eng::Vec2i> path;  // the taps from the start of play
  std::vector<int> walks;
  bool expanded = false;
};

// The taps of a move made from `from` (the walk to a push's tile included when the
// character stands elsewhere).
std::vector<Eng::Vec2i> TapsOf(const SolverMove& m, const Eng::Vec2i& from) {
  if (m.kind == 'W') return {m.stand};
  std::vector<Eng::Vec2i> taps;
  if (m.stand != from) taps.push_back(m.stand);
  taps.push_back(m.block);
  if (!m.direct) taps.push_back(m.destination);
  return taps;
}

std::string CellText(const Eng::Vec2i& c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

// Replays `path` from the start of play, then expands the state it reaches; writes "K ..."
// and the "A ..." lines to `outPath`.
[[noreturn]] void RunWorker(GameProbe& probe, const std::vector<Eng::Vec2i>& path, const std::string& outPath,
                            bool phaseTest, bool pushes) {
  std::FILE* out = std::fopen(outPath.c_str(), "w");
  if (!out) _exit(1);
  for (const Eng::Vec2i& tap : path)
    if (probe.Tap(tap).outcome != Outcome::Continue) {
      std::fprintf(out, "X the replay of a state ended the level\n");
      std::fclose(out);
      _exit(0);
    }
  const BoardState s = probe.State();
  std::fprintf(out, "K %016llx %016llx %d %d %u %d\n", static_cast<unsigned long long>(s.key),
               static_cast<unsigned long long>(Hash(s.board)), s.cell.x, s.cell.y, probe.StarsTaken(), probe.StarCount());
  const std::string lines = Expand(probe, phaseTest, pushes);
  std::fputs(lines.c_str(), out);
  std::fclose(out);
  _exit(0);
}

constexpr int kInf = std::numeric_limits<int>::max() / 4;
// Route costs: moves first, then as few moves near a cone as can be.
constexpr int kMoveCost = 64;

}  // namespace

SolveResult LevelSolver::Solve(const std::string& levelFile, const SolveOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  SolveResult result;
  result.file = levelFile;
  std::random_device rd;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-solve-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  auto cleanUp = [&] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };

  // The game boots once; every worker is a copy of it at the start of play.
  GameProbe probe(levelFile, options.window);
  if (!probe.Boot(result.error)) {
    cleanUp();
    return result;
  }

  std::vector<Region> regions;
  std::vector<Place> places;
  std::vector<Action> actions;
  std::unordered_map<uint64_t, int> byKey;
  std::map<std::tuple<int, int, int>, int> placeOf;
  std::deque<int> todo;
  // A new place is expanded by a worker of its own unless `expand` is false (a place only
  // the walks retried from it lead out of).
  auto placeFor = [&](int region, const Eng::Vec2i& cell, const std::vector<Eng::Vec2i>& path, bool expand = true) {
    const auto k = std::make_tuple(region, cell.x, cell.y);
    auto it = placeOf.find(k);
    if (it != placeOf.end()) return it->second;
    Place p;
    p.region = region;
    p.cell = cell;
    p.path = path;
    places.push_back(p);
    const int id = static_cast<int>(places.size() - 1);
    regions[static_cast<size_t>(region)].places.push_back(id);
    if (expand) todo.push_back(id);
    else places.back().expanded = true;
    return placeOf[k] = id;
  };
  // The start: its key comes from the first worker.
  regions.emplace_back();
  places.emplace_back();
  places[0].region = 0;
  regions[0].places.push_back(0);
  regions[0].first = 0;
  todo.push_back(0);

  std::map<pid_t, int> running;
  std::deque<int> launched;
  std::set<int> finished;
  auto finish = [&](int id) {
    const std::string outPath = (dir / (std::to_string(id) + ".txt")).string();
    std::ifstream in(outPath);
    std::string line;
    bool sawKey = false;
    while (std::getline(in, line)) {
      if (line.rfind("X ", 0) == 0) {
        result.error = levelFile + ": " + line.substr(2);
        return;
      }
      Place& self = places[static_cast<size_t>(id)];
      if (line.rfind("K ", 0) == 0) {
        Region& region = regions[static_cast<size_t>(self.region)];
        unsigned long long key = 0, board = 0;
        int count = 0;
        Eng::Vec2i cell{-1, -1};
        std::sscanf(line.c_str() + 2, "%llx %llx %d %d %u %d", &key, &board, &cell.x, &cell.y, &region.stars, &count);
        if (id == 0) {
          region.key = key;
          byKey[key] = 0;
          self.cell = cell;
          placeOf[{0, cell.x, cell.y}] = 0;
          result.starCount = count;
        } else if (key != region.key || cell != self.cell) {
          result.error = levelFile + ": the same moves reached two different states (the game is not deterministic)";
          return;
        }
        region.board = board;
        self.expanded = true;
        sawKey = true;
        continue;
      }
      Action a;
      char kind = 'W', o = 'S';
      int direct = 0, brushed = 0, timing = 0;
      unsigned long long key = 0, board = 0;
      if (std::sscanf(line.c_str(), "A %c %d %d %d %d %d %d %d %c %d %d %u %llx %llx %d %d %d %d", &kind, &a.move.stand.x,
                      &a.move.stand.y, &a.move.block.x, &a.move.block.y, &a.move.destination.x, &a.move.destination.y,
                      &direct, &o, &brushed, &timing, &a.stars, &key, &board, &a.cell.x, &a.cell.y, &a.move.via.x,
                      &a.move.via.y) != 18)
        continue;
      ++result.moves;
      a.from = id;
      if (a.move.via.x >= 0) {
        // A move from another tile of the region: a place of its own, reached by a walk.
        std::vector<Eng::Vec2i> path = self.path;
        path.push_back(a.move.via);
        a.from = placeFor(self.region, a.move.via, path, false);
        if (kind == 'V') kind = 'W';
      }
      a.move.kind = kind;
      a.move.direct = direct != 0;
      a.outcome = static_cast<Outcome>(o);
      a.brushed = brushed != 0;
      a.timing = timing != 0;
      a.key = key;
      a.board = board;
      const int actionId = static_cast<int>(actions.size());
      if (kind == 'W') places[static_cast<size_t>(a.from)].walks.push_back(actionId);
      else regions[static_cast<size_t>(places[static_cast<size_t>(id)].region)].pushes.push_back(actionId);
      if (a.outcome == Outcome::Continue) {
        std::vector<Eng::Vec2i> path = places[static_cast<size_t>(a.from)].path;
        for (const Eng::Vec2i& t : TapsOf(a.move, places[static_cast<size_t>(a.from)].cell)) path.push_back(t);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
          regions.emplace_back();
          regions.back().key = key;
          it = byKey.emplace(key, static_cast<int>(regions.size() - 1)).first;
        }
        const bool fresh = regions[static_cast<size_t>(it->second)].places.empty();
        a.to = placeFor(it->second, a.cell, path);
        if (fresh) regions[static_cast<size_t>(it->second)].first = a.to;
      }
      actions.push_back(a);
    }
    if (!sawKey && result.error.empty()) result.error = levelFile + ": a search worker stopped without an answer";
  };
  while ((!todo.empty() || !running.empty()) && result.error.empty()) {
    while (!todo.empty() && static_cast<int>(running.size()) < std::max(1, options.jobs) && result.error.empty()) {
      if (static_cast<int>(regions.size()) > options.maxStates) {
        result.error = levelFile + ": more than " + std::to_string(options.maxStates) + " states; the search gave up";
        break;
      }
      const int id = todo.front();
      todo.pop_front();
      const Place& p = places[static_cast<size_t>(id)];
      const std::vector<Eng::Vec2i> path = p.path;
      const bool pushes = regions[static_cast<size_t>(p.region)].first == id;
      const std::string outPath = (dir / (std::to_string(id) + ".txt")).string();
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) RunWorker(probe, path, outPath, options.phaseTest, pushes);
      if (pid < 0) {
        result.error = "cannot start a search worker";
        break;
      }
      running[pid] = id;
      launched.push_back(id);
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done <= 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    finished.insert(it->second);
    running.erase(it);
    // Answers are taken in the order the workers started, so that the states are numbered,
    // and the table written, the same way whichever worker ends first.
    while (!launched.empty() && finished.count(launched.front()) && result.error.empty()) {
      finish(launched.front());
      launched.pop_front();
    }
  }
  for (auto& [pid, id] : running) waitpid(pid, nullptr, 0);
  result.states = static_cast<int>(regions.size());
  if (!result.error.empty()) {
    cleanUp();
    return result;
  }

  // The moves open to each place: its own walks (one move each), the walks tried from the
  // region's other places (one move more: the walk there first) and the region's pushes
  // (one move from their own tile, two from elsewhere).
  struct Option {
    int action;
    int moves;
  };
  auto optionsOf = [&](int p) {
    std::vector<Option> out;
    const Place& here = places[static_cast<size_t>(p)];
    const Region& region = regions[static_cast<size_t>(here.region)];
    for (int q : region.places)
      for (int ai : places[static_cast<size_t>(q)].walks) out.push_back({ai, q == p ? 1 : 2});
    for (int ai : region.pushes) {
      const Action& a = actions[static_cast<size_t>(ai)];
      // A push found only after a walk to another tile takes that walk first.
      const int walks = a.move.stand == here.cell ? 0 : a.move.via.x < 0 || a.from == p ? 1 : 2;
      out.push_back({ai, 1 + walks});
    }
    return out;
  };
  std::vector<std::vector<Option>> open(places.size());
  for (size_t p = 0; p < places.size(); ++p) open[p] = optionsOf(static_cast<int>(p));
  auto cost = [&](const Action& a, int moves) { return moves * kMoveCost + (a.brushed || a.timing ? 1 : 0); };
  // The cost of the nearest win from each place (moves, then moves near a cone).
  std::vector<int> toWin(places.size(), kInf);
  auto via = [&](const Option& o) {
    const Action& a = actions[static_cast<size_t>(o.action)];
    if (a.outcome == Outcome::Won) return cost(a, o.moves);
    if (a.to < 0 || toWin[static_cast<size_t>(a.to)] >= kInf) return kInf;
    return cost(a, o.moves) + toWin[static_cast<size_t>(a.to)];
  };
  for (bool again = true; again;) {
    again = false;
    for (size_t p = 0; p < places.size(); ++p)
      for (const Option& o : open[p])
        if (const int c = via(o); c < toWin[p]) {
          toWin[p] = c;
          again = true;
        }
  }
  // The fewest moves from the start to each place.
  std::vector<int> fromStart(places.size(), kInf);
  fromStart[0] = 0;
  for (bool again = true; again;) {
    again = false;
    for (size_t p = 0; p < places.size(); ++p) {
      if (fromStart[p] >= kInf) continue;
      for (const Option& o : open[p]) {
        const Action& a = actions[static_cast<size_t>(o.action)];
        if (a.to < 0) continue;
        if (const int c = fromStart[p] + o.moves; c < fromStart[static_cast<size_t>(a.to)]) {
          fromStart[static_cast<size_t>(a.to)] = c;
          again = true;
        }
      }
    }
  }

  auto regionWins = [&](const Region& r) {
    for (int p : r.places)
      if (toWin[static_cast<size_t>(p)] < kInf) return true;
    return false;
  };
  auto tapsText = [&](const std::vector<Eng::Vec2i>& taps) {
    std::string t;
    for (const Eng::Vec2i& c : taps) t += " " + CellText(c);
    return t.empty() ? std::string(" (none)") : t;
  };
  constexpr int kExamples = 3;
  std::set<uint64_t> boards;
  uint32_t collectable = 0;
  int shown = 0;
  for (const Region& r : regions) {
    boards.insert(r.board);
    if (!regionWins(r)) {
      ++result.deadEnds;
      int d = kInf;
      for (int p : r.places) d = std::min(d, fromStart[static_cast<size_t>(p)]);
      if (d < kInf && (result.deadEndDistance < 0 || d < result.deadEndDistance)) result.deadEndDistance = d;
      if (shown++ < kExamples) result.examples.push_back("dead end after taps" + tapsText(places[static_cast<size_t>(r.places.front())].path));
    } else {
      collectable |= r.stars;
    }
  }
  result.configurations = static_cast<int>(boards.size());
  shown = 0;
  const uint32_t allStars = result.starCount >= 32 ? ~0u : (1u << result.starCount) - 1u;
  for (const Action& a : actions) {
    const Place& from = places[static_cast<size_t>(a.from)];
    std::vector<Eng::Vec2i> taps = from.path;
    for (const Eng::Vec2i& t : TapsOf(a.move, from.cell)) taps.push_back(t);
    if (a.timing) {
      ++result.timingTaps;
      if (shown++ < kExamples) result.examples.push_back("timing-dependent: taps" + tapsText(taps));
    }
    if (a.outcome == Outcome::Stuck) {
      ++result.stuckTaps;
      if (shown++ < kExamples) result.examples.push_back("stuck after taps" + tapsText(taps));
    }
    if (a.outcome == Outcome::Won) collectable |= a.stars;
  }
  for (int i = 0; i < result.starCount && i < 32; ++i)
    if (!(collectable & (1u << i))) result.unreachableStars.push_back(i);
  // The par with every star: the fewest moves to a win that holds them all.
  if (result.starCount > 0)
    for (size_t p = 0; p < places.size(); ++p) {
      if (fromStart[p] >= kInf) continue;
      for (const Option& o : open[p]) {
        const Action& a = actions[static_cast<size_t>(o.action)];
        if (a.outcome != Outcome::Won || (a.stars & allStars) != allStars) continue;
        const int m = fromStart[p] + o.moves;
        if (result.allStarsPar < 0 || m < result.allStarsPar) result.allStarsPar = m;
      }
    }

  // The par route, from the start along the cheapest moves.
  result.solved = toWin[0] < kInf;
  std::vector<Eng::Vec2i> routeTaps;
  if (result.solved) {
    result.par = toWin[0] / kMoveCost;
    for (int p = 0; p >= 0;) {
      const Place& here = places[static_cast<size_t>(p)];
      const Region& region = regions[static_cast<size_t>(here.region)];
      const Option* chosen = nullptr;
      bool trap = false;
      for (const Option& o : open[static_cast<size_t>(p)]) {
        const Action& a = actions[static_cast<size_t>(o.action)];
        const int c = via(o);
        // A wrong move that does not lose at once: it changes the board and the win is
        // then farther than along the par route.
        if (a.outcome == Outcome::Continue && a.board != region.board &&
            (c >= kInf || c / kMoveCost > toWin[static_cast<size_t>(p)] / kMoveCost))
          trap = true;
        if (!chosen && c == toWin[static_cast<size_t>(p)]) chosen = &o;
      }
      if (!chosen) break;
      const Action& a = actions[static_cast<size_t>(chosen->action)];
      result.trapSteps += trap;
      result.routeNearCone = result.routeNearCone || a.brushed || a.timing;
      if (a.outcome == Outcome::Continue && a.board != region.board) ++result.changingMoves;
      // A move tried from another place of the region goes there first.
      const Place& origin = places[static_cast<size_t>(a.from)];
      const bool detour = a.from != p && (a.move.kind == 'W' || (a.move.via.x >= 0 && a.move.stand != here.cell));
      if (detour) routeTaps.push_back(origin.cell);
      for (const Eng::Vec2i& t : TapsOf(a.move, detour ? origin.cell : here.cell)) routeTaps.push_back(t);
      p = a.outcome == Outcome::Won ? -1 : a.to;
    }
    // The route is played through once more, for its frames and to see it win.
    const std::string played = InChild([&] {
      std::string out;
      Move last;
      for (const Eng::Vec2i& t : routeTaps) {
        last = probe.Tap(t);
        out += std::to_string(last.frames) + " ";
        if (last.outcome != Outcome::Continue) break;
      }
      out += static_cast<char>(last.outcome);
      return out;
    });
    std::istringstream in(played);
    for (const Eng::Vec2i& t : routeTaps) {
      int frames = 0;
      in >> frames;
      result.route.push_back({t, frames});
    }
    if (played.empty() || played.back() != static_cast<char>(Outcome::Won))
      result.error = levelFile + ": the route found does not win when played through (taps" + tapsText(routeTaps) + ")";
  }

  // The hint table: per state, the best walks (from anywhere in the region when every place
  // agrees, else from the places that make them best) and the best pushes, each from its tile.
  std::vector<std::string> lines;
  for (const Region& region : regions) {
    if (region.places.empty() || !places[static_cast<size_t>(region.first)].expanded) continue;
    std::string line = BoardState::KeyText(region.key);
    if (!regionWins(region)) {
      lines.push_back(line + " none");
      continue;
    }
    auto valueOf = [&](int ai) { return via({ai, 1}); };
    int bestWalk = kInf;
    std::vector<std::pair<int, int>> walkOf;  // per place: its best walk's value and action
    for (int p : region.places) {
      std::pair<int, int> best{kInf, -1};
      for (int ai : places[static_cast<size_t>(p)].walks)
        if (const int v = valueOf(ai); v < best.first) best = {v, ai};
      walkOf.push_back(best);
      bestWalk = std::min(bestWalk, best.first);
    }
    int bestPush = kInf;
    std::map<std::pair<int, int>, std::pair<int, int>> pushOf;  // per tile: its best push
    for (int ai : region.pushes) {
      const int v = valueOf(ai);
      if (v >= kInf) continue;
      bestPush = std::min(bestPush, v);
      const Eng::Vec2i st = actions[static_cast<size_t>(ai)].move.stand;
      auto slot = pushOf.emplace(std::make_pair(st.x, st.y), std::make_pair(kInf, -1)).first;
      if (v < slot->second.first) slot->second = {v, ai};
    }
    const int walkMoves = bestWalk < kInf ? bestWalk / kMoveCost : kInf;
    const int pushMoves = bestPush < kInf ? bestPush / kMoveCost : kInf;
    if (walkMoves <= pushMoves) {
      bool same = true;
      for (const auto& w : walkOf)
        same = same && w.second >= 0 && w.first / kMoveCost == walkMoves &&
               actions[static_cast<size_t>(w.second)].move.stand == actions[static_cast<size_t>(walkOf[0].second)].move.stand;
      for (size_t k = 0; k < walkOf.size(); ++k) {
        if (walkOf[k].second < 0 || walkOf[k].first / kMoveCost != walkMoves) continue;
        line += " walk " + std::to_string(walkMoves) + " " + CellText(actions[static_cast<size_t>(walkOf[k].second)].move.stand);
        if (same) break;
        line += " from " + CellText(places[static_cast<size_t>(region.places[k])].cell);
      }
    }
    if (pushMoves <= walkMoves)
      for (const auto& [tile, best] : pushOf)
        if (best.second >= 0 && best.first / kMoveCost == pushMoves) {
          const SolverMove& m = actions[static_cast<size_t>(best.second)].move;
          line += " push " + std::to_string(pushMoves) + " " + CellText(m.stand) + " " + CellText(m.block) + " " +
                  CellText(m.destination);
          if (m.via.x >= 0) line += " from " + CellText(m.via);
        }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) result.hints += line + "\n";
  cleanUp();
  return result;
}

double SolveResult::Difficulty() const {
  if (!solved) return 0.0;
  // Moves that change the board are the puzzle's steps; a step with a tempting mistake
  // weighs as two more; a larger space of boards to hold in mind adds a little.
  const double figure = changingMoves + 2.0 * trapSteps + 0.25 * par + std::log2(std::max(1, configurations));
  return std::round(figure * 10.0) / 10.0;
}

std::string SolveResult::Report() const {
  std::ostringstream r;
  if (!solved) {
    r << "# unwinnable: no sequence of moves wins this level\n";
    // A stuck game is the game's fault, whether or not the level could be won past it.
    if (stuckTaps) r << "# broken: " << stuckTaps << " move(s) after which the game never comes to rest\n";
    for (const std::string& e : examples) r << "#   " << e << "\n";
    return r.str();
  }
  if (fair()) r << "# fairness: clean\n";
  if (routeNearCone) r << "# unfair: every shortest winning route passes within reach of a guard's cone\n";
  if (timingTaps) r << "# unfair: " << timingTaps << " move(s) end differently depending on the frame they are made on\n";
  if (stuckTaps) r << "# broken: " << stuckTaps << " move(s) after which the game never comes to rest\n";
  for (int s : unreachableStars) r << "# unfair: star " << s + 1 << " of " << starCount << " lies on no winning route\n";
  if (deadEnds)
    r << "# dead ends: " << deadEnds << " state(s) from which the level cannot be won, the nearest " << deadEndDistance
      << " move(s) from the start (undo takes the player back)\n";
  for (const std::string& e : examples) r << "#   " << e << "\n";
  return r.str();
}

std::string SolveResult::Script(const std::string& name, int offset) const {
  std::ostringstream s;
  s << "# " << name << " (" << file << ")\n";
  s << "# par " << par << "\n";
  s << "# states " << states << "\n";
  s << "# configurations " << configurations << "\n";
  s << "# board-changing moves " << changingMoves << "\n";
  s << "# steps with a wrong move " << trapSteps << "\n";
  s << "# all-stars par " << allStarsPar << "\n";
  s << "# difficulty " << Difficulty() << "\n";
  s << "# moves played " << moves << ", " << seconds << " s\n";
  s << Report();
  s << "expect LevelStartCamComplete within 15\n";
  s << "send PlayGame\n";
  if (offset > 0) s << "frames " << offset << "\n";
  for (size_t i = 0; i < route.size(); ++i) {
    s << "tapcell " << route[i].tap.x << " " << route[i].tap.y << "\n";
    if (i + 1 < route.size()) s << "frames " << route[i].frames << "\n";
  }
  s << "expect TargetComplete within 10\n";
  s << "expect LevelComplete within 10\n";
  return s.str();
}

}  // namespace Vantrel::Tools
