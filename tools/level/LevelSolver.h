#pragma once
// Finds the fewest moves that win a level by searching the states of the real game. The
// rules are never written down here: every move the search considers is played by the game
// (booted headless once; a worker process per state replays the moves to it and forks one
// child per move it tries), and the route found is played through once more at the end.
//
// A state is a board at rest as BoardState keys it: the board's configuration and the
// region the character can walk to. The moves tried from it are those that can change
// something: walks onto plates, stars, the target and parts still to move, one walk into
// each other region, and every push of a block beside the region (the walk to the push's
// tile, when the character is elsewhere, is a move of its own). A move is the unit of the
// game's move counter: a walk, or a push (choosing a block is not one).
//
// Besides the par it measures the level (board configurations, moves on the route that
// change the board, steps where a wrong move does not lose at once, dead ends and how far
// they lie, the par that takes every star) and reports what makes it unfair or broken:
//  - a winning route that passes near a guard's cone (its outcome could hang on timing);
//  - moves whose outcome changes with the frame they are made on (tried at every phase of
//    the guards' five-times-a-second search);
//  - stars that no winning route can collect;
//  - moves after which the game never comes to rest (a stuck game).
// Dead ends (states from which no win can be reached) are reported as information: undo
// takes the player out of them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tools/level/GameProbe.h"

namespace Vantrel::Tools {

struct SolveOptions {
  int jobs = 4;              // worker processes at once
  int maxStates = 20000;     // the search gives up beyond this many states
  bool phaseTest = true;     // replay moves that pass near a cone at every search phase
  Eng::Vec2i window{1080, 1920};  // the window's size in pixels (the headless game's by default)
};

struct RouteStep {
  Eng::Vec2i tap{0};
  int frames = 0;  // frames to wait after the tap before the next one
};

// One move of a route or of the hint table: a walk to `cell`, or a push from `stand` of the
// block on `block` to `destination` (`direct`: the tap on the block pushed it at once).
struct SolverMove {
  char kind = 'W';  // 'W' walk, 'P' push
  Eng::Vec2i stand{0}, block{0}, destination{0};
  bool direct = false;
  Eng::Vec2i via{-1, -1};  // tried after a walk to this tile of the region (-1: from where the search stood)
};

struct SolveResult {
  std::string file;
  std::string error;         // the level could not be searched at all
  bool solved = false;
  int states = 0;            // distinct states reached (configuration and region)
  int configurations = 0;    // distinct board configurations reached
  int moves = 0;             // moves played by the game during the search
  int par = 0;               // fewest moves that win
  int allStarsPar = -1;      // fewest moves that win with every star taken (-1: none)
  int changingMoves = 0;     // moves of the par route that change the board
  int trapSteps = 0;         // steps of the par route that offer a wrong move not lost at once
  std::vector<RouteStep> route;  // the par route as taps
  bool routeNearCone = false;
  int timingTaps = 0;        // moves whose outcome depends on the frame they are made on
  int deadEnds = 0;          // states from which no win can be reached
  int deadEndDistance = -1;  // the fewest moves from the start into one (-1: none)
  int stuckTaps = 0;
  int starCount = 0;
  std::vector<int> unreachableStars;  // indices of stars no winning route collects
  double seconds = 0.0;
  std::vector<std::string> examples;  // a few of the findings above, each with the taps that lead to it
  std::string hints;         // the hint table (HintTable's format), one line per state

  double Difficulty() const;
  bool fair() const {
    return solved && !routeNearCone && timingTaps == 0 && stuckTaps == 0 && unreachableStars.empty();
  }
  // The measures and the fairness findings as "# ..." lines.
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
