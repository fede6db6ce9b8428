// The move counter in the real game: which taps are moves, what MoveMade carries, what the
// gameplay screen shows, and that a retry starts the count again.
#include <gtest/gtest.h>

#include <vector>

#include "PiecesScenarioFixture.h"
#include "game/ui/MainScreens.h"

namespace piecesscenario {
namespace {

class MoveCounter : public PiecesScenarioBase {
 protected:
  void Start(const std::string& name) {
    PiecesScenarioBase::Start(name);
    auto& watch = game->scene().CreateObject("MoveWatch").AddComponent<Vantrel::App::BusRecorder>();
    watch.keep = false;
    watch.onReceive = [this](Notification n, Vantrel::App::BusRecorder::NotificationParam* p) {
      if (n != Notification::MoveMade) return;
      ASSERT_TRUE(p && p->intData && p->intData->size() == 2);  // the count, and the tap that made it
      counts_.push_back(p->intData->front());
    };
    game->app().controllers.push_back(&watch);
  }
  // The path is found a frame or two after the tap: only then may the board be at rest.
  bool Settled() {
    game->Frames(3);
    return Settle();
  }
  // The counts MoveMade carried, in order.
  const std::vector<int>& Counts() const { return counts_; }
  std::vector<int> counts_;
  std::string Shown() {
    auto* screens = game->scene().FindObjectOfType<Vantrel::Scripts::UI::ScreensRoot>();
    auto* view = screens ? screens->gameplay.Get() : nullptr;
    return view && view->movesText ? view->movesText->text : std::string("(no counter)");
  }
};

TEST_F(MoveCounter, RefusedTapsAreNoMovesAPushAndAWalkAre) {
  Start("bridge");  // S b ~ . T: the far side is cut off until the block fills the gap
  TapCell(3, 0);    // no way there: the red cross
  Settled();
  TapCell(0, 0);  // the character's own tile
  Settled();
  EXPECT_TRUE(Counts().empty());
  EXPECT_EQ(game->gameData().levelMoves, 0);
  TapBlock();  // the gap lies beyond: the push goes at once
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Counts(), (std::vector<int>{1}));
  EXPECT_EQ(Shown(), "MOVES 1");
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 8.0f));
  EXPECT_EQ(Counts(), (std::vector<int>{1, 2}));
}

TEST_F(MoveCounter, ChoosingABlockIsNoMoveNorATapTheWalkIgnores) {
  Start("select");  // floor beyond the block: a tap on it only lights its destinations
  TapBlock();
  game->Seconds(0.3f);
  ASSERT_TRUE(game->gameData().selectedObstacle);
  EXPECT_TRUE(Counts().empty());
  TapCell(3, 0);  // a lit destination: the push
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Counts(), (std::vector<int>{1}));
  TapCell(4, 1);  // a walk along the top row...
  game->Frames(6);
  ASSERT_TRUE(agent()->IsWalking());
  TapCell(0, 1);  // ...where input is shut: this tap does nothing
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Counts(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Shown(), "MOVES 2");

  game->ClearRecord();
  game->Send(Notification::ReplaySameLevel);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::StageSetComplete); }, 2.0f));
  EXPECT_EQ(game->gameData().levelMoves, 0);
  EXPECT_EQ(Shown(), "MOVES 0");
}

}  // namespace
}  // namespace piecesscenario
