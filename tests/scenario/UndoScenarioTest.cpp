// Taking back moves in the real game: after each undo the board must be exactly what it was
// before the move (read off every piece, not off the undo's own bookkeeping), the coins and
// the move count with it, whatever the move did: a walk, a push into a gap, a switch, a star,
// a walk into a guard's cone, a block sunk in the water.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/board/BoardRest.h"
#include "game/board/CoinElement.h"
#include "game/board/GridAction.h"
#include "game/flow/LevelCommonData.h"
#include "scenario/PiecesScenarioFixture.h"

namespace piecesscenario {
namespace {

using Vantrel::Scripts::Elements::BoardRest;
using Vantrel::Scripts::Elements::GridAction;
using Vantrel::Scripts::Elements::SpikeGridAction;

long R(float v) { return std::lround(v * 20.0f); }

class UndoScenario : public PiecesScenarioBase {
 public:
  using PiecesScenarioBase::TapBlock;
  using PiecesScenarioBase::TapCell;

 protected:
  // Everything the player could tell two boards apart by, and what the game counts.
  std::string Key() {
    std::ostringstream k;
    auto* gd = &game->gameData();
    GridTile* at = gd->currentTile.Get();
    k << "p" << (at ? at->currentGridIndex.x : -9) << "," << (at ? at->currentGridIndex.y : -9);
    const Eng::Vec3 a = agent()->transform().position();
    k << "@" << R(a.x) << "," << R(a.y) << "," << R(a.z);
    for (GridTile* t : level()->gameObject().GetComponentsInChildren<GridTile>(true)) {
      const Eng::Vec3 p = t->transform().position();
      const Eng::Vec3 e = t->transform().eulerAngles();
      k << "|" << t->gameObject().activeInHierarchy() << static_cast<int>(t->gridType) << ":" << R(p.x) << ","
        << R(p.y) << "," << R(p.z) << "," << std::lround(std::fmod(e.y + 720.0f, 360.0f));
      if (auto* star = t->starObj.Get()) k << "*" << star->activeInHierarchy();
      if (auto* b = dynamic_cast<Obstacle*>(t)) k << "b" << b->isDropInWater << b->isFloor() << (gd->selectedObstacle == b);
    }
    for (auto* s : level()->gameObject().GetComponentsInChildren<GridAction>(true)) {
      k << "|s" << s->isActivated;
      if (auto* spikes = dynamic_cast<SpikeGridAction*>(s)) k << spikes->spikeOpen;
    }
    k << "|coins " << game->progress().Coins() << " moves " << gd->levelMoves;
    return k.str();
  }

  bool CoinFlying() {
    Eng::SceneObject* counter = game->gameData().coinElement->target.Get();
    for (Eng::Transform* coin : counter->transform().children())
      if (coin->gameObject().activeSelf()) return true;
    return false;
  }
  // Until the board rests (nothing moved for a while, input open, nothing scheduled) and
  // every coin has arrived.
  bool Rest(float maxSeconds = 12.0f) {
    BoardRest rest;
    for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
      game->Frames(1);
      rest.Frame(level(), game->gameData().canMove);
      if (rest.AtRest(game->gameData().canMove, game->scene().delayedCalls().Count()) && !CoinFlying()) return true;
    }
    return false;
  }

  bool Shown(const std::string& name) { return game->Shows(name); }
  // A finger on the button's centre, pressed and lifted, and a frame more for what it opens.
  void TapButton(const std::string& name) {
    TapWidget(name);
    game->Frames(1);
  }
  void Undo() { TapButton("UndoButton"); }
  // A tap on each cell, one after the other: with `gap` -1 the first is lifted and every
  // other one pressed and lifted in the same frame (a quick finger; two fingers down at once
  // would be a pinch), otherwise each is pressed `gap` frames after the one before it was
  // lifted. Either way each comes before the way the one before asked for is found.
  void QuickTaps(const std::vector<std::pair<int, int>>& cells, int gap) {
    auto& input = game->scene().Service<Eng::Input>();
    std::vector<Eng::Vec2> at;
    for (auto [x, y] : cells) {
      const Eng::Vec3 s = Eng::Camera::main()->WorldToScreenPoint(tile(x, y)->transform().position());
      at.push_back({s.x, s.y});
    }
    for (size_t i = 0; i < at.size(); ++i) {
      const int id = static_cast<int>(i);
      input.FeedPointerDown(id, at[i], false);
      if (gap >= 0 || i == 0) game->Frames(1);
      input.FeedPointerUp(id, at[i]);
      if (gap > 0) game->Frames(gap);
    }
    game->Frames(1);
  }
};

struct Case {
  const char* name;
  std::function<std::string()> level;
  // The taps, each a function of the fixture; every one of them is a move.
  std::vector<std::function<void(UndoScenario&)>> moves;
};

std::function<void(UndoScenario&)> Cell(int x, int y) {
  return [x, y](UndoScenario& t) { t.TapCell(x, y); };
}
std::function<void(UndoScenario&)> Block(size_t i = 0) {
  return [i](UndoScenario& t) { t.TapBlock(i); };
}

TEST_F(UndoScenario, EachUndoGivesBackTheBoardAsItWasBeforeTheMove) {
  const std::vector<Case> cases = {
      {"walks, one over a star", [] { return std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level"; },
       {Cell(1, 0), Cell(2, 2)}},
      {"push into the gap, then walk across", [] { return TestLevel("bridge"); }, {Block(), Cell(3, 0)}},
      {"plate that slides a plank", [] { return TestLevel("slide"); }, {Cell(1, 0), Cell(3, 0)}},
      {"spikes lowered and raised", [] { return TestLevel("gate"); }, {Cell(1, 0), Cell(3, 0)}},
      {"plate that swings a jetty round", [] { return StarterLevel("06-swivel.level"); }, {Cell(2, 1), Cell(0, 0)}},
      {"stars and their coins", [] { return StarterLevel("02-stars.level"); }, {Cell(0, 1), Cell(0, 3), Cell(1, 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFile(c.level());
    ASSERT_TRUE(Rest());
    std::vector<std::string> before{Key()};
    for (const auto& move : c.moves) {
      const int moves = game->gameData().levelMoves;
      move(*this);
      ASSERT_TRUE(Rest());
      ASSERT_EQ(game->gameData().levelMoves, moves + 1) << "the tap was no move";
      before.push_back(Key());
    }
    ASSERT_NE(before.back(), before.front());
    for (size_t i = c.moves.size(); i > 0; --i) {
      Undo();
      ASSERT_TRUE(Rest());
      EXPECT_EQ(Key(), before[i - 1]) << "after taking back move " << i;
    }
    // At the start there is nothing to take back: the button is dimmed and does nothing.
    auto* undo = Eng::FindWidget(game->scene(), "UndoButton")->GetComponent<Eng::Button>();
    EXPECT_FALSE(undo->interactable);
    EXPECT_LT(undo->gameObject().GetComponent<Eng::CanvasGroup>()->alpha, 1.0f) << "and looks it";
    Undo();
    ASSERT_TRUE(Rest());
    EXPECT_EQ(Key(), before.front());
    // And play goes on from there as from a fresh start.
    for (const auto& move : c.moves) {
      move(*this);
      ASSERT_TRUE(Rest());
    }
    EXPECT_EQ(Key(), before.back());
  }
}

TEST_F(UndoScenario, TheStarsCoinsGoWithTheStarAndComeBackWithIt) {
  StartFile(StarterLevel("02-stars.level"));
  ASSERT_TRUE(Rest());
  const int32_t coins = game->progress().Coins();
  TapCell(0, 1);  // a star
  ASSERT_TRUE(Rest());
  ASSERT_EQ(game->progress().Coins(), coins + 1);
  Undo();
  ASSERT_TRUE(Rest());
  EXPECT_EQ(game->progress().Coins(), coins);
  EXPECT_EQ(game->progress().CoinsOnLevel(), 0);
  // Undone while its coin is still on the way: the coin never arrives.
  TapCell(0, 1);
  ASSERT_TRUE(game->RunUntil([&] { return !tile(0, 1)->starObj->activeSelf(); }, 5.0f));
  Undo();
  ASSERT_TRUE(Rest());
  game->Seconds(2.0f);
  EXPECT_EQ(game->progress().Coins(), coins);
}

// A loss, and UNDO on its screen: the fatal move goes, the level is in play again.
TEST_F(UndoScenario, TheMoveThatLostIsTakenBackFromTheLossScreen) {
  struct Loss {
    const char* name;
    std::string level;
    std::vector<std::function<void(UndoScenario&)>> safe;
    std::function<void(UndoScenario&)> fatal;
    Notification cause;
  };
  const std::vector<Loss> losses = {
      {"walked into the guard's cone", TestLevel("guard"), {Cell(1, 0)}, Cell(3, 0), Notification::DieForLOS},
      // Up and back first, then the push from beside the block towards the water.
      {"block pushed into the water", TestLevel("water"), {Cell(0, 1), Cell(0, 0)}, Block(), Notification::DieForNoPath},
  };
  for (const Loss& l : losses) {
    SCOPED_TRACE(l.name);
    StartFile(l.level);
    for (const auto& move : l.safe) {
      move(*this);
      ASSERT_TRUE(Rest());
    }
    const std::string beforeFatal = Key();
    l.fatal(*this);
    ASSERT_TRUE(game->RunUntil([&] { return Shown("UndoLossButton"); }, 15.0f));
    EXPECT_TRUE(game->Saw(l.cause));
    EXPECT_TRUE(Shown("TryAgainButton"));
    TapButton("UndoLossButton");
    ASSERT_TRUE(Rest());
    EXPECT_FALSE(Shown("UndoLossButton"));
    EXPECT_EQ(Key(), beforeFatal);
    EXPECT_TRUE(game->gameData().canMove);
    // Nothing of the loss is left to come: no game over later, no death.
    game->ClearRecord();
    game->Seconds(5.0f);
    EXPECT_FALSE(game->Saw(Notification::GameOver));
    EXPECT_FALSE(game->Saw(Notification::DieForLOS));
    EXPECT_FALSE(game->Saw(Notification::DieForNoPath));
  }
}

// Taps that come faster than the walks they ask for (two fingers, a quick player): every
// tap that sets the board going is one move, named by its own tap, and an undo takes back
// the last of them alone.
TEST_F(UndoScenario, QuickTapsAreEachTheirOwnMoveAndGoBackOneByOne) {
  struct Quick {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    int gap;                        // frames between one tap's release and the next one's press
    std::vector<size_t> moveTaps;  // which of the taps are moves
  };
  const std::string walk = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level";
  const std::vector<Quick> cases = {
      {"a walk, and in the same frame a tap on the island out of reach", {{1, 0}, {0, 2}}, -1, {0}},
      {"a walk, and in the same frame another walk", {{1, 0}, {2, 2}}, -1, {0, 1}},
      {"a walk, and a frame later another walk", {{1, 0}, {2, 2}}, 0, {0, 1}},
  };
  for (const Quick& c : cases) {
    SCOPED_TRACE(c.name);
    // What the board is after the taps before each move, played alone on a fresh game.
    std::vector<std::string> before;
    for (size_t m : c.moveTaps) {
      StartFile(walk);
      QuickTaps({c.cells.begin(), c.cells.begin() + static_cast<long>(m)}, c.gap);
      ASSERT_TRUE(Rest());
      before.push_back(Key());
    }
    StartFile(walk);
    QuickTaps(c.cells, c.gap);
    ASSERT_TRUE(Rest());
    ASSERT_EQ(game->gameData().levelMoves, static_cast<int>(c.moveTaps.size()));
    for (size_t i = c.moveTaps.size(); i > 0; --i) {
      Undo();
      ASSERT_TRUE(Rest());
      EXPECT_EQ(Key(), before[i - 1]) << "after taking back move " << i;
    }
    EXPECT_FALSE(Eng::FindWidget(game->scene(), "UndoButton")->GetComponent<Eng::Button>()->interactable);
  }
}

// A star's coin still flying when the level is tried again lands for the player, and an
// undo on the next attempt takes back only the coins that attempt's stars brought.
TEST_F(UndoScenario, ACoinFlyingAtARetryIsNotTakenBackByALaterUndo) {
  StartFile(StarterLevel("02-stars.level"));
  ASSERT_TRUE(Rest());
  const int32_t coins = game->progress().Coins();
  TapCell(0, 1);  // a star
  ASSERT_TRUE(game->RunUntil([&] { return !tile(0, 1)->starObj->activeSelf(); }, 5.0f));
  ASSERT_TRUE(CoinFlying());
  TapButton("RetryButton");
  ASSERT_TRUE(game->RunUntil([&] { return game->gameData().canMove; }, 5.0f));
  TapCell(1, 1);
  ASSERT_TRUE(Rest());
  ASSERT_EQ(game->gameData().levelMoves, 1);
  Undo();
  ASSERT_TRUE(Rest());
  EXPECT_EQ(game->progress().Coins(), coins + 1);
}

TEST_F(UndoScenario, AWinCannotBeUndone) {
  StartFile(std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level");
  TapCell(4, 2);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::LevelCompleteAnim); }, 10.0f));
  EXPECT_FALSE(Shown("UndoButton"));
  game->ClearRecord();
  game->Send(Notification::UndoMove);
  game->Frames(2);
  EXPECT_FALSE(game->Saw(Notification::MoveUndone));
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::LevelComplete); }, 5.0f));
}

}  // namespace
}  // namespace piecesscenario
