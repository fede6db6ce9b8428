#pragma once
// Plays one level file over and over through the real input path, looking for a state in
// which an invariant breaks: a seeded random walk over the actions the screen offers, then
// a breadth-first pass over the distinct board states the walk has reached. A violation is
// replayed as a play script through the game's own script runner, shrunk to the fewest
// actions that still break the same invariant, and kept with its script.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "tools/explore/InvariantChecker.h"
#include "tools/explore/PlayAction.h"

namespace Vantrel::Explore {

class ExploreSession;

struct ExploreBudget {
  int64_t actions = 2000;  // per level
  double seconds = 0.0;    // per level, wall clock; 0: no limit
};

struct Finding {
  Violation violation;
  std::vector<PlayAction> actions;  // shrunk
  bool reproduced = false;          // the script broke the same invariant when replayed
  int64_t originalActions = 0;
  int64_t seen = 1;                 // times the walk broke it
  std::string script;               // ready to save
};

struct ExploreReport {
  std::string level;
  int64_t actions = 0;
  int64_t frames = 0;
  int64_t runs = 0;    // fresh starts of the game
  int64_t states = 0;  // distinct settled board states
  int64_t undos = 0;   // undos compared with a fresh game playing the moves before them
  double seconds = 0.0;
  std::vector<Finding> findings;
};

class Explorer {
 public:
  Explorer(std::string levelFile, std::string levelLabel, std::string dataFolder, uint64_t seed);

  ExploreReport Run(const ExploreBudget& budget);

  // Plays a script against a fresh game with the invariants watched; the first violation.
  // `error` is set when the script cannot be read or a command of it fails. With `undos`, a
  // script of taps and pauses is then played again with each of its undos compared with a
  // fresh game playing the actions before the undone move.
  static std::optional<Violation> Replay(const std::string& levelFile, const std::string& dataFolder,
                                         const std::string& scriptText, const std::string& scriptName,
                                         std::string& error, int64_t* frames = nullptr, bool undos = true);

  // The header lines of a finding's script.
  std::vector<std::string> ScriptHeader(const Violation& v, const std::string& note) const;

 private:
  struct Episode;
  // The actions on offer now, and one of them picked at random.
  PlayAction Pick(ExploreSession& s);
  int PickFrames();
  // Plays one action live; false when the checker saw a violation.
  bool Play(Episode& e, PlayAction& a);
  bool StepChecked(Episode& e);
  // After an undo: the board must be what a fresh game reaches by playing the actions
  // before the undone move. False (with the violation) when it is not.
  bool CheckUndo(Episode& e, size_t kept);
  // Steps until the board is settled and no coin is flying (at most `limit` frames).
  bool SettleFully(Episode& e, int limit);
  // The settled board as a text, the coins with it unless `coins` is false.
  std::string StateKey(ExploreSession& s, bool coins = true);
  void Note(Episode& e);
  bool OutOfBudget() const;
  // A fresh game, stepped to the frame at which a script's first command runs.
  std::unique_ptr<Episode> Start();
  void RandomWalk(int maxActions);
  void BreadthFirst();
  void Found(std::unique_ptr<Episode> e);
  bool Reproduces(const std::vector<PlayAction>& actions, const std::string& invariant);
  std::vector<PlayAction> Shrink(std::vector<PlayAction> actions, const std::string& invariant);
  static std::vector<PlayAction> Merged(std::vector<PlayAction> actions);
  // A script of taps and pauses only as the actions that play it; false for any other.
  static bool AsActions(const std::vector<App::ScriptRunner::Command>& commands, std::vector<PlayAction>& out);
  // Plays the actions with every undo among them checked against a fresh game.
  std::optional<Violation> UndosOf(const std::vector<PlayAction>& actions);

  std::string levelFile_, levelLabel_, dataFolder_;
  uint64_t seed_;
  std::mt19937_64 rng_;
  ExploreBudget budget_;
  ExploreReport report_;
  std::chrono::steady_clock::time_point start_;
  std::set<std::string> brokenInvariants_;
  std::set<size_t> seenStates_;
  // Undos checked against a fresh replay, each costing one: a level's run checks this many.
  static constexpr int kUndoChecks = 24;
  int undoLimit_ = kUndoChecks;
  int undoChecks_ = 0;
  // Action sequences from a fresh start that reached a state not yet expanded.
  std::deque<std::pair<std::vector<PlayAction>, std::string>> frontier_;  // with the state they reached
};

}  // namespace Vantrel::Explore
