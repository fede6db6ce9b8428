// The puzzle pieces in the real main scene: taps through the real input path, the real
// path finder, physics for the falls, the guards' searches.
#include <gtest/gtest.h>

#include "scenario/PiecesScenarioFixture.h"

namespace piecesscenario {
namespace {

class PiecesScenario : public PiecesScenarioBase {};

// A single tap pushes the block from (1, 0) into the gap at (2, 0), where it turns into floor. The
// later walk to (4, 0) has no other way across.
TEST_F(PiecesScenario, BlockPushedIntoItsGapBecomesTheBridgeToTheTarget) {
  Start("bridge");
  ASSERT_NE(block(), nullptr);
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  ASSERT_TRUE(game->RunUntil([&] { return block()->isFloor(); }, 4.0f));
  EXPECT_EQ(block()->currentGridIndex, Eng::Vec2i(2, 0));
  EXPECT_EQ(game->Count(Notification::UnlockGrid), 1);
  // A tap made while input is shut does nothing, so the walk has to wait for canMove.
  ASSERT_TRUE(game->RunUntil([&] { return game->gameData().canMove; }, 3.0f));
  game->Seconds(0.5f);
  TapCell(4, 0);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 6.0f));
  EXPECT_FALSE(game->Saw(Notification::DieForNoPath));
}

TEST_F(PiecesScenario, BlockPushedIntoTheWaterLosesTheLevel) {
  Start("water");
  TapBlock();
  ASSERT_TRUE(game->RunUntil([&] { return block()->isDropInWater; }, 3.0f));
  // Taken on the frame the drop is first seen; the loss must follow two seconds later, within 0.05
  // s.
  const double landed = Eng::Time::time;
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForNoPath); }, 3.0f));
  EXPECT_NEAR(Eng::Time::time - landed, 2.0, 0.05);
  // A block that fills its gap sends this once; one lost in the water must not.
  EXPECT_FALSE(game->Saw(Notification::UnlockGrid));
  EXPECT_FALSE(block()->gameObject().activeSelf());
}

// Being seen shuts input at once, but GameOver follows only after more than 1.5 s, timed from the
// frame the sighting was noticed.
TEST_F(PiecesScenario, GuardSeesTheCharacterAndTheLevelEnds) {
  Start("guard");
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForLOS); }, 4.0f));
  EXPECT_FALSE(game->gameData().canMove);
  const double seen = Eng::Time::time;
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::GameOver); }, 4.0f));
  EXPECT_GT(Eng::Time::time - seen, 1.5);
  EXPECT_FALSE(game->Saw(Notification::TargetComplete));
}

}  // namespace
}  // namespace piecesscenario
