// The board state key on a shipped level, played by taps: the same keys in every build (this
// test runs in the browser build under node too), one key for a whole region, and the
// level's shipped hint table answering for every state on the way to the win.
#include "game/board/BoardState.h"

#include <gtest/gtest.h>

#include "app/ScriptHooks.h"
#include "engine/render/Camera.h"
#include "game/board/HintTable.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Vantrel::Scripts::Elements::BoardState;
using Vantrel::Scripts::Elements::Hint;
using Vantrel::Scripts::Elements::HintTable;

namespace {

const std::string kLevel = std::string(VANTREL_TEST_DIR) + "/../content/levels/13-corner.level";

class BoardStateKey : public ::testing::Test {
 protected:
  static GameHarness::Options Corner() {
    GameHarness::Options o;
    o.scene.levelFile = kLevel;
    return o;
  }
  BoardStateKey() : game(Corner()) {}
  void SetUp() override {
    ASSERT_TRUE(game.built()) << game.buildError;
    ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::LevelStartCamComplete); }, 15.0f));
    game.Send(Notification::PlayGame);
    game.Frames(2);
  }
  // As a script's tapcell, then long enough for any walk or push of this small board to end.
  void TapCell(int x, int y) {
    auto world = App::GetCellToWorld()({x, y});
    ASSERT_TRUE(world.has_value());
    const Eng::Vec3 s = Eng::Camera::main()->WorldToScreenPoint(*world);
    game.Tap({s.x, static_cast<float>(Eng::Screen::height) - s.y});
    game.Frames(150);
  }
  BoardState State() { return BoardState::Read(game.gameData()); }

  GameHarness game;
};

TEST_F(BoardStateKey, EveryStateOfALevelHasItsFixedKey) {
  // The level's par route, with a walk inside the start's region and a choice of the block
  // (not a move) on the way: the key follows the board, not the character's tile.
  struct Step {
    Eng::Vec2i tap;
    const char* key;
    Eng::Vec2i cell;
  };
  const Step steps[] = {
      {{-1, -1}, "95d06b8abf4bf847", {0, 1}},  // the start
      {{1, 1}, "95d06b8abf4bf847", {1, 1}},    // a walk that changes nothing
      {{2, 1}, "95d06b8abf4bf847", {1, 1}},    // the block chosen
      {{3, 1}, "171e398fc573c7cf", {2, 1}},    // pushed along the quay
      {{3, 0}, "171e398fc573c7cf", {3, 0}},    // round below it
      {{3, 1}, "03f52da7a1dbcfd6", {3, 1}},    // pushed up into the gap: floor now
  };
  for (const Step& s : steps) {
    if (s.tap.x >= 0) TapCell(s.tap.x, s.tap.y);
    const BoardState state = State();
    SCOPED_TRACE(testing::Message() << "after the tap on " << s.tap.x << "," << s.tap.y << ": " << state.board);
    ASSERT_TRUE(state.valid);
    EXPECT_EQ(state.KeyText(), s.key);
    EXPECT_EQ(state.cell, s.cell);
  }
}

TEST_F(BoardStateKey, TheShippedTableLeadsToTheWinInParMoves) {
  HintTable table;
  std::string error;
  ASSERT_TRUE(table.Load(HintTable::PathFor(kLevel), error)) << error;
  int moves = 0;
  for (; moves < 10 && !game.Saw(Notification::TargetComplete); ++moves) {
    const BoardState state = State();
    const auto hint = table.Find(state);
    ASSERT_TRUE(hint.has_value()) << state.KeyText() << " is not in the table";
    ASSERT_NE(hint->kind, Hint::Kind::NoWin);
    EXPECT_EQ(hint->movesLeft, 5 - moves);
    if (hint->kind == Hint::Kind::Walk) TapCell(hint->cell.x, hint->cell.y);
    if (hint->kind == Hint::Kind::Push) {
      TapCell(hint->block.x, hint->block.y);
      if (game.gameData().selectedObstacle) TapCell(hint->destination.x, hint->destination.y);
    }
  }
  EXPECT_TRUE(game.Saw(Notification::TargetComplete));
  EXPECT_EQ(moves, 5);
}

}  // namespace
