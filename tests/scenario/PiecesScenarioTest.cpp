// The puzzle pieces in the real main scene: taps through the real input path, the real
// path finder, physics for the falls, the guards' searches.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/agent/AStarAI.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;
using Vantrel::Scripts::Elements::Obstacle;

namespace {

GameHarness::Options Level(const std::string& name) {
  GameHarness::Options o;
  o.scene.levelFile = std::string(VANTREL_TEST_DIR) + "/scenario/PiecesLevels/" + name + ".level";
  return o;
}

// Each test calls Start first, since the helpers below reach through the running game and look the
// level up afresh on every call.
class PiecesScenario : public ::testing::Test {
 protected:
  // Returns once the camera intro has ended and input is open; taps belong after this, because
  // canMove is what the last check waits on.
  void Start(const std::string& name) {
    game = std::make_unique<GameHarness>(Level(name));
    ASSERT_TRUE(game->built()) << game->buildError;
    ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::LevelStartCamComplete); }, 6.0f));
    game->Seconds(1.2f);
    game->Send(Notification::PlayGame);
    game->Frames(2);
    ASSERT_TRUE(game->gameData().canMove);
  }
  LevelElement* level() { return game->gameData().currentLevelElement.Get(); }
  GridTile* tile(int x, int y) { return level()->gridElements->GetGrid(x, y); }
  // Null on a level without obstacles; TapBlock dereferences the result, so it needs a level that
  // has one.
  Obstacle* block() { return level()->obstacles.empty() ? nullptr : level()->obstacles[0].Get(); }
  // Projects through the camera as it stands now, then gives press and release a frame each. Tests
  // check the tap's notification right after this returns, so it has to be handled within those
  // two frames.
  void TapAt(const Eng::Vec3& world) {
    Eng::Vec3 s = Eng::Camera::main()->WorldToScreenPoint(world);
    auto& input = game->scene().Service<Eng::Input>();
    input.FeedPointerDown(0, {s.x, s.y}, true);
    game->Frames(1);
    input.FeedPointerUp(0, {s.x, s.y});
    game->Frames(1);
  }
  void TapCell(int x, int y) { TapAt(tile(x, y)->transform().position()); }
  // Aims 0.8 above the block's position, at its top face, so the tap meets the block and not the
  // tile beneath it.
  void TapBlock() { TapAt(block()->transform().position() + Eng::Vec3(0.0f, 0.8f, 0.0f)); }

  std::unique_ptr<GameHarness> game;
};

TEST_F(PiecesScenario, BlockPushedIntoItsGapBecomesTheBridgeToTheTarget) {
  Start("bridge");
  ASSERT_NE(block(), nullptr);
  // One tap is enough here: the push starts with no destination tapped, and the block ends as
  // floor at cell (2, 0).
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  ASSERT_TRUE(game->RunUntil([&] { return block()->isFloor(); }, 4.0f));
  EXPECT_EQ(block()->currentGridIndex, Eng::Vec2i(2, 0));
  EXPECT_EQ(game->Count(Notification::UnlockGrid), 1);
  // Becoming floor does not mean input is open yet, so the walk is tapped only after canMove
  // returns.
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
  const double landed = Eng::Time::time;
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForNoPath); }, 3.0f));
  // The loss follows the fall by two seconds; the 0.05 tolerance is three frames at 60 a second,
  // and the 3 second wait above leaves room for the delay.
  EXPECT_NEAR(Eng::Time::time - landed, 2.0, 0.05);
  EXPECT_FALSE(game->Saw(Notification::UnlockGrid));
  EXPECT_FALSE(block()->gameObject().activeSelf());
}

TEST_F(PiecesScenario, GuardSeesTheCharacterAndTheLevelEnds) {
  Start("guard");
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForLOS); }, 4.0f));
  EXPECT_FALSE(game->gameData().canMove);
  const double seen = Eng::Time::time;
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::GameOver); }, 4.0f));
  // Input closes as soon as the guard sees the character, but game over must come later, between
  // 1.5 and 4 seconds after.
  EXPECT_GT(Eng::Time::time - seen, 1.5);
  EXPECT_FALSE(game->Saw(Notification::TargetComplete));
}

}  // namespace
