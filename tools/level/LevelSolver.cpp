#include "tools/level/LevelSolver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <random>
#include <sstream>
#include <unordered_map>

namespace Vantrel::Tools {
namespace {

uint64_t Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct Tried {
  Outcome outcome = Outcome::Stuck;
  int frames = 0;
  bool brushed = false;
  bool moved = false;
  uint32_t stars = 0;
  uint64_t key = 0;
  int x = -1, y = -1;  // the character's cell afterwards
};

// Plays one tap in a child process, so the state in hand stays as it was for the next.
Tried TryTap(GameProbe& probe, const Eng::Vec2i& cell, int wait) {
  Tried t;
  int fds[2];
  if (pipe(fds) != 0) return t;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    probe.Wait(wait);
    const Move m = probe.Tap(cell);
    const Eng::Vec2i at = probe.CharacterCell();
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%c %d %d %u %016llx %d %d %d\n", static_cast<char>(m.outcome),
                                m.frames, m.brushed ? 1 : 0, probe.StarsTaken(),
                                static_cast<unsigned long long>(Hash(probe.Key())), at.x, at.y, m.moved ? 1 : 0);
    if (n > 0) (void)!write(fds[1], line, static_cast<size_t>(n));
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(r));
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  char o = 'S';
  unsigned long long key = 0;
  int brushed = 0, moved = 0;
  if (std::sscanf(text.c_str(), "%c %d %d %u %llx %d %d %d", &o, &t.frames, &brushed, &t.stars, &key, &t.x, &t.y,
                  &moved) == 8) {
    t.outcome = static_cast<Outcome>(o);
    t.brushed = brushed != 0;
    t.moved = moved != 0;
    t.key = key;
  }
  return t;
}

// A worker: boots the game, replays the taps that lead to one state, then tries every tap
// from there. Writes "K key stars starCount" and one "E ..." line per tap to `outPath`.
[[noreturn]] void RunWorker(const std::string& file, const std::vector<Eng::Vec2i>& path, const std::string& outPath,
                            bool phaseTest) {
  std::FILE* out = std::fopen(outPath.c_str(), "w");
  if (!out) _exit(1);
  {
    GameProbe probe(file);
    std::string error;
    if (!probe.Boot(error)) {
      std::fprintf(out, "X %s\n", error.c_str());
    } else {
      bool ok = true;
      for (const Eng::Vec2i& tap : path)
        if (probe.Tap(tap).outcome != Outcome::Continue) {
          std::fprintf(out, "X the replay of a state ended the level\n");
          ok = false;
          break;
        }
      if (ok) {
        std::fprintf(out, "K %016llx %u %d\n", static_cast<unsigned long long>(Hash(probe.Key())), probe.StarsTaken(),
                     probe.StarCount());
        for (const Eng::Vec2i& cell : probe.TapCells()) {
          const Tried t = TryTap(probe, cell, 0);
          bool timing = false;
          // The guards look five times a second (every 12 frames): the same tap made on
          // each of those frames must end the same way.
          if (t.brushed && phaseTest)
            for (int k = 1; k < 12 && !timing; ++k) {
              const Tried other = TryTap(probe, cell, k);
              // Where a loss or a win leaves the board does not matter, only that it came.
              timing = other.outcome != t.outcome || (t.outcome == Outcome::Continue && other.key != t.key);
            }
          std::fprintf(out, "E %d %d %c %d %d %d %u %016llx %d %d %d\n", cell.x, cell.y, static_cast<char>(t.outcome),
                       t.frames, t.brushed ? 1 : 0, timing ? 1 : 0, t.stars, static_cast<unsigned long long>(t.key),
                       t.x, t.y, t.moved ? 1 : 0);
        }
      }
    }
    std::fclose(out);
  }
  _exit(0);
}

struct Edge {
  int from = 0;
  Eng::Vec2i tap{0};
  Outcome outcome = Outcome::Continue;
  int to = -1;
  int frames = 0;
  bool brushed = false, timing = false, moved = false;
  uint32_t stars = 0;
};

struct Node {
  uint64_t key = 0;
  uint32_t stars = 0;
  int parent = -1;
  Eng::Vec2i tap{0};
  std::vector<int> edges;
};

std::vector<Eng::Vec2i> PathTo(const std::vector<Node>& nodes, int id) {
  std::vector<Eng::Vec2i> path;
  for (int n = id; nodes[static_cast<size_t>(n)].parent >= 0; n = nodes[static_cast<size_t>(n)].parent)
    path.insert(path.begin(), nodes[static_cast<size_t>(n)].tap);
  return path;
}

// The route to a win of fewest moves over the edges `usable` allows, of fewest taps among
// those (choosing a block is a tap that is no move); empty when there is none.
std::vector<int> ShortestWin(const std::vector<Node>& nodes, const std::vector<Edge>& edges, bool (*usable)(const Edge&)) {
  using Cost = std::pair<int, int>;  // moves, taps
  constexpr Cost kUnseen{INT32_MAX, INT32_MAX};
  std::vector<Cost> cost(nodes.size(), kUnseen);
  std::vector<int> via(nodes.size(), -1);
  using Item = std::pair<Cost, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  cost[0] = {0, 0};
  open.push({cost[0], 0});
  Cost best = kUnseen;
  int bestEdge = -1;
  while (!open.empty()) {
    const auto [c, n] = open.top();
    open.pop();
    if (c != cost[static_cast<size_t>(n)] || c >= best) continue;
    for (int e : nodes[static_cast<size_t>(n)].edges) {
      const Edge& edge = edges[static_cast<size_t>(e)];
      if (!usable(edge)) continue;
      const Cost next{c.first + (edge.moved ? 1 : 0), c.second + 1};
      if (edge.outcome == Outcome::Won) {
        if (next < best) best = next, bestEdge = e;
        continue;
      }
      if (edge.outcome == Outcome::Continue && next < cost[static_cast<size_t>(edge.to)]) {
        cost[static_cast<size_t>(edge.to)] = next;
        via[static_cast<size_t>(edge.to)] = e;
        open.push({next, edge.to});
      }
    }
  }
  if (bestEdge < 0) return {};
  std::vector<int> route{bestEdge};
  for (int m = edges[static_cast<size_t>(bestEdge)].from; via[static_cast<size_t>(m)] >= 0;
       m = edges[static_cast<size_t>(via[static_cast<size_t>(m)])].from)
    route.insert(route.begin(), via[static_cast<size_t>(m)]);
  return route;
}

}  // namespace

SolveResult LevelSolver::Solve(const std::string& levelFile, const SolveOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  SolveResult result;
  result.file = levelFile;
  std::random_device rd;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-solve-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);

  std::vector<Node> nodes(1);
  std::vector<Edge> edges;
  std::unordered_map<uint64_t, int> byKey;
  std::vector<int> layer{0};
  while (!layer.empty() && result.error.empty()) {
    std::vector<int> next;
    std::map<pid_t, int> running;
    size_t started_ = 0;
    auto finish = [&](int id) {
      const std::string outPath = (dir / (std::to_string(id) + ".txt")).string();
      std::ifstream in(outPath);
      std::string line;
      Node& self = nodes[static_cast<size_t>(id)];
      bool sawKey = false;
      while (std::getline(in, line)) {
        if (line.rfind("X ", 0) == 0) {
          result.error = levelFile + ": " + line.substr(2);
          return;
        }
        if (line.rfind("K ", 0) == 0) {
          unsigned long long key = 0;
          int count = 0;
          std::sscanf(line.c_str() + 2, "%llx %u %d", &key, &self.stars, &count);
          if (id == 0) {
            self.key = key;
            byKey[key] = 0;
            result.starCount = count;
          }
          sawKey = true;
          continue;
        }
        Edge e;
        char o = 'S';
        int brushed = 0, timing = 0, cx = 0, cy = 0, moved = 0;
        unsigned long long key = 0;
        if (std::sscanf(line.c_str(), "E %d %d %c %d %d %d %u %llx %d %d %d", &e.tap.x, &e.tap.y, &o, &e.frames,
                        &brushed, &timing, &e.stars, &key, &cx, &cy, &moved) != 11)
          continue;
        e.moved = moved != 0;
        ++result.moves;
        e.from = id;
        e.outcome = static_cast<Outcome>(o);
        if (e.outcome == Outcome::Restart) continue;  // the retry button: the start state again
        e.brushed = brushed != 0;
        e.timing = timing != 0;
        if (e.outcome == Outcome::Continue) {
          if (key == nodes[static_cast<size_t>(id)].key) continue;  // the tap changed nothing
          auto it = byKey.find(key);
          if (it == byKey.end()) {
            Node n;
            n.key = key;
            n.stars = e.stars;
            n.parent = id;
            n.tap = e.tap;
            nodes.push_back(n);
            it = byKey.emplace(key, static_cast<int>(nodes.size() - 1)).first;
            next.push_back(it->second);
          }
          e.to = it->second;
        }
        nodes[static_cast<size_t>(id)].edges.push_back(static_cast<int>(edges.size()));
        edges.push_back(e);
      }
      if (!sawKey && result.error.empty()) result.error = levelFile + ": a search worker stopped without an answer";
    };
    while ((started_ < layer.size() || !running.empty()) && result.error.empty()) {
      while (started_ < layer.size() && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
        const int id = layer[started_++];
        const std::vector<Eng::Vec2i> path = PathTo(nodes, id);
        const std::string outPath = (dir / (std::to_string(id) + ".txt")).string();
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) RunWorker(levelFile, path, outPath, options.phaseTest);
        if (pid < 0) {
          result.error = "cannot start a search worker";
          break;
        }
        running[pid] = id;
      }
      int status = 0;
      const pid_t done = waitpid(-1, &status, 0);
      if (done <= 0) break;
      auto it = running.find(done);
      if (it == running.end()) continue;
      const int id = it->second;
      running.erase(it);
      finish(id);
    }
    for (auto& [pid, id] : running) waitpid(pid, nullptr, 0);
    if (static_cast<int>(nodes.size()) > options.maxStates && result.error.empty())
      result.error = levelFile + ": more than " + std::to_string(options.maxStates) + " states; the search gave up";
    layer = std::move(next);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  result.states = static_cast<int>(nodes.size());
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!result.error.empty()) return result;

  // Which states can still be won (over any tap).
  std::vector<std::vector<int>> into(nodes.size());
  std::vector<char> canWin(nodes.size(), 0);
  std::deque<int> queue;
  for (const Edge& e : edges) {
    if (e.outcome == Outcome::Continue) into[static_cast<size_t>(e.to)].push_back(e.from);
    if (e.outcome == Outcome::Won && !canWin[static_cast<size_t>(e.from)]) {
      canWin[static_cast<size_t>(e.from)] = 1;
      queue.push_back(e.from);
    }
    if (e.outcome == Outcome::Stuck) ++result.stuckTaps;
    if (e.timing) ++result.timingTaps;
  }
  while (!queue.empty()) {
    const int n = queue.front();
    queue.pop_front();
    for (int from : into[static_cast<size_t>(n)])
      if (!canWin[static_cast<size_t>(from)]) {
        canWin[static_cast<size_t>(from)] = 1;
        queue.push_back(from);
      }
  }
  auto taps = [&](int id, const Eng::Vec2i* last) {
    std::string t;
    std::vector<Eng::Vec2i> path = PathTo(nodes, id);
    if (last) path.push_back(*last);
    for (const Eng::Vec2i& c : path) t += " " + std::to_string(c.x) + "," + std::to_string(c.y);
    return t.empty() ? std::string(" (none)") : t;
  };
  constexpr size_t kExamples = 3;
  uint32_t collectable = 0;
  int shown = 0;
  for (size_t n = 0; n < nodes.size(); ++n) {
    if (!canWin[n]) {
      ++result.deadEnds;
      if (shown++ < static_cast<int>(kExamples)) result.examples.push_back("dead end after taps" + taps(static_cast<int>(n), nullptr));
    } else {
      collectable |= nodes[n].stars;
    }
  }
  shown = 0;
  for (const Edge& e : edges) {
    if (e.timing && shown++ < static_cast<int>(kExamples))
      result.examples.push_back("timing-dependent: taps" + taps(e.from, &e.tap));
    if (e.outcome == Outcome::Stuck && shown++ < static_cast<int>(kExamples))
      result.examples.push_back("stuck after taps" + taps(e.from, &e.tap));
  }
  for (const Edge& e : edges)
    if (e.outcome == Outcome::Won) collectable |= e.stars;
  for (int i = 0; i < result.starCount && i < 32; ++i)
    if (!(collectable & (1u << i))) result.unreachableStars.push_back(i);

  // The par route keeps clear of every cone if it can.
  std::vector<int> route = ShortestWin(nodes, edges, [](const Edge& e) { return !e.brushed && !e.timing; });
  if (route.empty()) route = ShortestWin(nodes, edges, [](const Edge&) { return true; });
  result.solved = !route.empty();
  for (int e : route) {
    const Edge& edge = edges[static_cast<size_t>(e)];
    result.route.push_back({edge.tap, edge.frames, edge.moved});
    result.routeNearCone = result.routeNearCone || edge.brushed || edge.timing;
  }
  return result;
}

std::string SolveResult::Report() const {
  std::ostringstream r;
  if (!solved) {
    r << "# unwinnable: no sequence of taps wins this level\n";
    return r.str();
  }
  if (fair()) r << "# fairness: clean\n";
  if (routeNearCone) r << "# unfair: every shortest winning route passes within reach of a guard's cone\n";
  if (timingTaps) r << "# unfair: " << timingTaps << " tap(s) end differently depending on the frame they are made on\n";
  if (deadEnds) r << "# unfair: " << deadEnds << " reachable state(s) from which the level cannot be won, unannounced\n";
  if (stuckTaps) r << "# broken: " << stuckTaps << " tap(s) after which the game never comes to rest\n";
  for (int s : unreachableStars) r << "# unfair: star " << s + 1 << " of " << starCount << " lies on no winning route\n";
  for (const std::string& e : examples) r << "#   " << e << "\n";
  return r.str();
}

std::string SolveResult::Script(const std::string& name, int offset) const {
  std::ostringstream s;
  s << "# " << name << " (" << file << ")\n";
  s << "# par " << par() << "\n";
  s << "# states " << states << "\n";
  s << "# taps played " << moves << ", " << seconds << " s\n";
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
