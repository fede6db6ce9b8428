// The game controller's relays in the real main scene.
#include <gtest/gtest.h>

#include "engine/nav/Pathfinder.h"
#include "game/agent/AStarAI.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelCommonData.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Vantrel::Scripts::ControllerRelated::GameController;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;
using Vantrel::Scripts::EnumRelated::GridType;

namespace {

// Runs the tests on walk.level in the real main scene. SetUp lets the level appear, starts play
// and then clears the record, so counts cover what the test itself causes. Its fatal assertions
// keep the test body from running without a level.
class GameControllerFlow : public ::testing::Test {
 protected:
  // Static because the constructor calls it to supply the options for game, before that member
  // exists.
  static GameHarness::Options Walk() {
    GameHarness::Options o;
    o.scene.levelFile = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level";
    return o;
  }
  GameControllerFlow() : game(Walk()) {}
  void SetUp() override {
    ASSERT_TRUE(game.built()) << game.buildError;
    game.Frames(3);
    ASSERT_NE(level(), nullptr);
    game.Send(Notification::PlayGame);
    game.ClearRecord();
  }
  LevelElement* level() { return game.gameData().currentLevelElement.Get(); }
  GridTile* tile(int x, int y) { return level()->gridElements->GetGrid(x, y); }
  // Goes from a tile to the pathfinder's node by world position, since the two grids are separate
  // objects.
  Eng::GridNode* node(int x, int y) {
    return game.scene().Service<Eng::Pathfinder>().GetNearest(tile(x, y)->GetCurrentPosition());
  }
  // A block's tile as the obstacle hit names it (the block itself is left out).
  void HitBlockAt(int x, int y, Eng::GridNode* beyond) {
    tile(x, y)->gridType = GridType::Obstacle;
    game.gameData().nextTile = tile(x, y);
    NotificationParam p(Mode::objectData);
    // A missing node still adds an empty reference, so the list has one entry either way.
    p.objectData->push_back(beyond ? ObjectRef::Unchecked(beyond) : ObjectRef());
    game.Send(Notification::HitObstacle, &p);
  }

  GameHarness game;
};

}  // namespace

TEST_F(GameControllerFlow, APushOntoFloorOpensTheBlocksCellButRequestsNoPath) {
  Eng::GridNode* blockCell = node(1, 0);
  // Closed beforehand, so finding it walkable later shows that the hit opened it.
  blockCell->walkable = false;
  HitBlockAt(1, 0, node(2, 0));  // the cell beyond is floor
  game.Frames(3);
  EXPECT_EQ(game.Count(Notification::GridTileHit), 1);
  EXPECT_TRUE(blockCell->walkable);
  EXPECT_FALSE(game.Saw(Notification::StartMove));
  EXPECT_FALSE(game.Saw(Notification::PathComplete));
}

TEST_F(GameControllerFlow, AHitWithoutABeyondNodeOrOntoAGapRequestsAPath) {
  struct Case {
    const char* what;
    bool giveNode;
    int x;
  } cases[] = {{"no node beyond the block", false, 1}, {"an unwalkable node beyond", true, 2}};
  for (const Case& c : cases) {
    // Otherwise the PathComplete recorded for the first case would end the wait in the second at
    // once.
    game.ClearRecord();
    Eng::GridNode* gap = node(0, 2);
    bool was = gap->walkable;
    // Unwalkable only while the notification is sent, then restored so that the search runs on the
    // grid as it was. The hit therefore has to read the flag during the send.
    gap->walkable = false;
    HitBlockAt(c.x, 0, c.giveNode ? gap : nullptr);
    gap->walkable = was;
    // The path arrives some frames after the request, so the test waits up to 3 seconds for it.
    ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 3.0f)) << c.what;
    EXPECT_EQ(game.gameData().currentTile.Get(), tile(c.x, 0)) << c.what;
    tile(c.x, 0)->gridType = GridType::Walkable;
  }
}

TEST_F(GameControllerFlow, TappingTheTargetEndsTheTutorialAndEveryTapAsksForTheHint) {
  game.progress().IsTutorialOver(false);
  game.gameData().isRotTutorialDone = false;
  game.ClearRecord();
  // An ordinary tile asks for the hint but leaves the tutorial open; the tap on (4, 2), the
  // target, is what ends it.
  tile(1, 0)->OnGridHit();
  EXPECT_EQ(game.Count(Notification::ShowTutorial), 1);
  EXPECT_FALSE(game.progress().IsTutorialOver());
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 3.0f));
  game.ClearRecord();
  tile(4, 2)->OnGridHit();
  EXPECT_TRUE(game.progress().IsTutorialOver());
  EXPECT_TRUE(game.Saw(Notification::DataChanged));
  EXPECT_EQ(game.Count(Notification::ShowTutorial), 1);
  // Once the rotate hint is dismissed, taps send no hint.
  game.progress().IsTutorialOver(false);
  // The tutorial is opened again just above, so this flag is what has to silence the hint.
  game.gameData().isRotTutorialDone = true;
  game.ClearRecord();
  tile(2, 0)->OnGridHit();
  EXPECT_FALSE(game.Saw(Notification::ShowTutorial));
}

TEST_F(GameControllerFlow, AGuardsSightingClosesInputAtOnce) {
  tile(4, 0)->OnGridHit();
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::StartMove); }, 1.0f));
  // Forced open so that the false below has to come from the sighting. No frame is stepped in
  // between, which is what checks that input closes at once.
  game.gameData().canMove = true;  // as if a walk had left it open
  game.Send(Notification::DieForLOS);
  EXPECT_FALSE(game.gameData().canMove);
}

TEST_F(GameControllerFlow, ABrokenLevelFileIsReportedAndNotPlayed) {
  StageInfo broken;
  broken.levelFile = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/missing.level";
  std::string error;
  EXPECT_EQ(GameController::StageTemplate(broken, &error), nullptr);
  EXPECT_NE(error.find("missing.level:0: cannot open the level file"), std::string::npos) << error;
  StageInfo good;
  good.levelFile = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level";
  auto first = GameController::StageTemplate(good, &error);
  ASSERT_NE(first, nullptr);
  // Compares pointers, so a second read that built an equal template would fail.
  EXPECT_EQ(GameController::StageTemplate(good), first) << "read once, then kept";

  // Replaying into a broken stage leaves the board empty and the game running.
  game.app().GetStageData()->stages[0] = broken;
  // The replay takes its level from stages[0], which now names the missing file. The old level has
  // to go even though no new one can replace it.
  game.Send(Notification::ReplaySameLevel);
  game.Frames(3);
  EXPECT_EQ(level(), nullptr);
  EXPECT_TRUE(game.Logged("cannot open the level file"));
  EXPECT_FALSE(game.Saw(Notification::StageSetComplete));
}

TEST_F(GameControllerFlow, TwoResetsInOneFrameLeaveOneLevelOnTheBoard) {
  // Two result-screen buttons released in the same frame each ask for the level again.
  game.Send(Notification::ReplaySameLevel);
  game.Send(Notification::ReplaySameLevel);
  game.Frames(2);
  ASSERT_NE(level(), nullptr);
  const Eng::Transform& parent = game.gameData().levelParent->transform();
  // One child under the parent shows that neither the old level nor a second copy was left behind,
  // and the next check that this child is the current level.
  EXPECT_EQ(parent.childCount(), 1);
  EXPECT_EQ(&parent.GetChild(0)->gameObject(), &level()->gameObject());
  // Both requests together announce one finished stage.
  EXPECT_EQ(game.Count(Notification::StageSetComplete), 1);
}
