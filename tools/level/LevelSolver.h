#pragma once
// Finds the shortest winning sequence of taps on a level by breadth-first search over the
// states of the real game. The rules are never written down here: each state is reached by
// booting the game headless and replaying its taps, and every tap the search tries is
// played by the game (the worker process that holds a state forks one child per tap, so a
// state is replayed once, not once per tap).
//
// Besides the par it reports what makes a level unfair or broken:
//  - a winning route that passes near a guard's cone (its outcome could hang on timing);
//  - taps whose outcome changes with the frame they are made on (tried at every phase of
//    the guards' five-times-a-second search);
//  - dead ends: states the player can reach, not announced as a loss, from which the level
//    can no longer be won;
//  - stars that no winning route can collect;
//  - taps after which the game never comes to rest (a stuck game).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tools/level/GameProbe.h"

namespace Vantrel::Tools {

struct SolveOptions {
  int jobs = 4;              // worker processes at once
  int maxStates = 20000;     // the search gives up beyond this many states
  bool phaseTest = true;     // replay taps that pass near a cone at every search phase
};

struct RouteStep {
  Eng::Vec2i tap{0};
  int frames = 0;  // frames to wait after the tap before the next one
  bool moved = false;  // a move (choosing a block is a tap but no move)
};

struct SolveResult {
  std::string file;
  std::string error;         // the level could not be searched at all
  bool solved = false;
  int states = 0;            // distinct board states reached
  int moves = 0;             // taps played by the game during the search
  std::vector<RouteStep> route;
  bool routeNearCone = false;
  int timingTaps = 0;        // taps whose outcome depends on the frame they are made on
  int deadEnds = 0;
  int stuckTaps = 0;
  int starCount = 0;
  std::vector<int> unreachableStars;  // indices of stars no winning route collects
  double seconds = 0.0;
  std::vector<std::string> examples;  // a few of the findings above, each with the taps that lead to it
  // The fewest moves that win (the route is the one of fewest taps among those).
  int par() const {
    int n = 0;
    for (const RouteStep& s : route) n += s.moved;
    return n;
  }
  bool fair() const {
    return solved && !routeNearCone && timingTaps == 0 && deadEnds == 0 && stuckTaps == 0 && unreachableStars.empty();
  }
  // The fairness findings as "# ..." lines.
  std::string Report() const;
  // A complete play script (docs/script.md) from start-up to the win; `offset` frames pass
  // between the start of play and the first tap.
  std::string Script(const std::string& name, int offset = 0) const;
};

class LevelSolver {
 public:
  static SolveResult Solve(const std::string& levelFile, const SolveOptions& options);
};

}  // namespace Vantrel::Tools
