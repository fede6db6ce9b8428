#pragma once
// Takes back the last move. The level keeps the taps the game took on it since the start of
// play (which piece, when, and which of them started a move); an undo builds the level
// afresh and catches up at once, unseen, every tap before the last move's, at the moment of
// play it came (or as soon as the board was at rest again, when it came later than that).
// The game is deterministic, so the board, the character, the blocks, the switches, the
// stars and the coins are then exactly what playing the remaining moves gives, however the
// pieces keep their state. A win cannot be undone; a loss can (the fatal move goes).
#include <cstdint>
#include <vector>

#include "framework/Framework.h"
#include "game/board/BoardRest.h"

namespace Vantrel::Scripts::ControllerRelated {

class UndoController : public Controller {
 public:
  // Catching up stops at this much play (a safeguard: the level's taps never need it).
  static constexpr double kLongestCatchUp = 3600.0;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
  void LateUpdate() override;

  // Whether there is a move to take back now.
  bool CanUndo() const;
  // Moves kept on the level (as the counter shows them).
  int MovesMade() const;
  // Asks for the undo; it happens once the frame is over. False (with a log line) when
  // there is nothing to take back.
  bool Undo();

  // One tap the game took.
  struct Tap {
    int piece = -1;      // the tile or block, by its place among the level's tiles
    double at = 0.0;     // seconds since the level was built (the guards' looks count from then)
    int number = 0;      // among the taps the level took, from 1
    bool move = false;   // it started a walk or a push
  };
  const std::vector<Tap>& taps() const { return taps_; }

 private:
  void TakeBack();
  // Taps `kept` on the level just built, each at its moment (which it then holds for this
  // build's play), and lets the board go on until `until` or rest.
  void Replay(std::vector<Tap>& kept, double until);
  void Apply(const Tap& tap);
  int LastMove() const;
  double Now() const;

  std::vector<Tap> taps_;
  double levelStart_ = 0.0;  // the game clock when the level on the board was built
  bool playing_ = false;  // input has opened on the level and it is not won
  bool pending_ = false;  // an undo waits for the end of the frame
  bool replaying_ = false;
  Elements::BoardRest rest_;
};

}  // namespace Vantrel::Scripts::ControllerRelated
