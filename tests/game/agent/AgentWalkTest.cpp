// The walking agent in the real main scene, fed hand-made paths where the rules are about
// what a path looks like.
#include <gtest/gtest.h>

#include "game/agent/AStarAI.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Vantrel::Scripts::A_Star::AStarAI;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;

namespace {

// Loads walk.level into the whole game and starts play before each test. agent() and tile() go
// through level() on each call, which is why SetUp asserts a current level before a test body can
// use them.
class AgentWalk : public ::testing::Test {
 protected:
  static GameHarness::Options Walk() {
    GameHarness::Options o;
    o.scene.levelFile = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level";
    return o;
  }
  AgentWalk() : game(Walk()) {}
  void SetUp() override {
    ASSERT_TRUE(game.built()) << game.buildError;
    game.Frames(3);
    ASSERT_NE(level(), nullptr);
    game.Send(Notification::PlayGame);
    // Drops what start-up and PlayGame left in the record, so that the counts in the tests, and
    // the check for an empty record, cover only the walk.
    game.ClearRecord();
  }
  LevelElement* level() { return game.gameData().currentLevelElement.Get(); }
  AStarAI* agent() { return level()->aStarAI.Get(); }
  GridTile* tile(int x, int y) { return level()->gridElements->GetGrid(x, y); }
  Eng::Vec3 at(int x, int y) { return tile(x, y)->GetCurrentPosition(); }
  // Only the waypoints are filled in and no search runs, so a test decides exactly what the agent
  // is given, down to repeated points.
  Eng::PathPtr PathThrough(std::vector<Eng::Vec3> points) {
    auto p = std::make_shared<Eng::Path>();
    p->vectorPath = std::move(points);
    return p;
  }

  GameHarness game;
};

}  // namespace

// One waypoint leaves no step to walk, so StartMove must not be sent. PathComplete and StopMove
// must still come once each, since the end of a path is reported even when nothing moved.
TEST_F(AgentWalk, APathOfOneWaypointStillEndsWithTheArrivalCheck) {
  agent()->OnPathComplete(PathThrough({at(0, 0)}));
  game.Frames(2);
  EXPECT_FALSE(game.Saw(Notification::StartMove));
  EXPECT_FALSE(game.Saw(Notification::ResetObstacle));
  EXPECT_EQ(game.Count(Notification::PathComplete), 1);
  EXPECT_EQ(game.Count(Notification::StopMove), 1);
  // Two waypoints on one point count the same.
  game.ClearRecord();
  agent()->OnPathComplete(PathThrough({at(0, 0), at(0, 0)}));
  game.Frames(2);
  EXPECT_FALSE(game.Saw(Notification::StartMove));
  EXPECT_EQ(game.Count(Notification::StopMove), 1);
}

TEST_F(AgentWalk, AnErrorPathIsDroppedAndInputStaysAsItWas) {
  auto p = PathThrough({at(0, 0), at(1, 0)});
  p->error = true;
  agent()->OnPathComplete(p);
  // Thirty frames give a walk begun by mistake time to show, through a notification or a changed
  // position.
  game.Frames(30);
  EXPECT_TRUE(game.received().empty());
  EXPECT_TRUE(game.gameData().canMove);
  EXPECT_EQ(agent()->transform().position(), at(0, 0));
}

TEST_F(AgentWalk, ANewPathReplacesTheWalkFromWhereTheCharacterIs) {
  agent()->OnPathComplete(PathThrough({at(0, 0), at(1, 0), at(2, 0)}));
  // Eight frames must leave the agent strictly between the first two tiles. The two asserts below
  // guard this: with another speed or tile size the test might no longer interrupt a step halfway.
  game.Frames(8);
  Eng::Vec3 midway = agent()->transform().position();
  ASSERT_GT(midway.x, at(0, 0).x);
  ASSERT_LT(midway.x, at(1, 0).x);
  // The new path turns back to (0, 0) while the old one led to (2, 0), so the final position shows
  // which of them was followed.
  agent()->OnPathComplete(PathThrough({at(1, 0), at(0, 0)}));
  game.Frames(1);
  EXPECT_EQ(game.Count(Notification::StopMove), 0) << "the old walk ends without StopMove";
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::StopMove); }, 3.0f));
  // One StopMove in total: the new walk's own. The replaced walk may not send a late one either.
  EXPECT_EQ(game.Count(Notification::StopMove), 1);
  EXPECT_LT(glm::length(agent()->transform().position() - at(0, 0)), 1e-4f);
  EXPECT_EQ(game.gameData().currentTile.Get(), tile(0, 0));
}

TEST_F(AgentWalk, TheCurrentTileIsEmptyDuringAWalkAndSetOnArrival) {
  agent()->OnPathComplete(PathThrough({at(0, 0), at(1, 0), at(2, 0)}));
  // The test polls for the empty tile instead of counting frames, then checks that input is closed
  // during the same stretch of the walk.
  ASSERT_TRUE(game.RunUntil([&] { return game.gameData().currentTile.IsEmpty(); }, 1.0f));
  EXPECT_FALSE(game.gameData().canMove);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 3.0f));
  // Once PathComplete is seen, the reached tile must already be current and input open again.
  EXPECT_EQ(game.gameData().currentTile.Get(), tile(2, 0));
  EXPECT_TRUE(game.gameData().canMove);
}

TEST_F(AgentWalk, DeathByAGuardStopsTheWalkAndEndsInGameOverAfterBothDelays) {
  agent()->OnPathComplete(PathThrough({at(0, 0), at(1, 0), at(2, 0)}));
  game.Frames(5);
  game.Send(Notification::DieForLOS);
  EXPECT_FALSE(game.gameData().canMove);
  // Time and place are read straight after the Send, with no frame between, so they are those of
  // the death itself.
  double diedAt = Eng::Time::time;
  Eng::Vec3 where = agent()->transform().position();
  auto* timers = game.app().GetTimerData();
  float skull = timers->deathSkullFXDelay, over = timers->gameoverDelayAfterLOS;
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::GameOver); }, skull + over + 1.0f));
  // Delays end on whole frames, so each of the two can run over by up to one. The margin of 2.5
  // frames at 60 a second, about 0.042 s, has room for both. The last record must be GameOver
  // itself, as its time is the one compared.
  EXPECT_NEAR(game.received().back().time - diedAt, skull + over, 2.5 / 60.0);
  EXPECT_FALSE(game.Saw(Notification::StopMove));
  EXPECT_FALSE(game.Saw(Notification::PathComplete));
  // Exact equality is meant here: after the death the agent may not finish even the step it was
  // in.
  EXPECT_EQ(agent()->transform().position(), where);
  EXPECT_TRUE(agent()->deathSkullFX->activeSelf());
  EXPECT_FALSE(game.gameData().canMove);
}

TEST_F(AgentWalk, ThePreviewLightsOneArrowPerTileAfterTheFirst) {
  agent()->SearchForTarget();
  game.Frames(2);
  // The way to the target crosses 7 tiles: arrows on the 6 after the character's own.
  ASSERT_EQ(agent()->arrow.size(), 6u);
  ASSERT_EQ(agent()->_colors.size(), 6u);
  // The index is the tile's place on the path. The character's own tile is 0 and has no arrow, so
  // six entries run from 1 to 6.
  EXPECT_EQ(agent()->_colors[0].index, 1);
  EXPECT_EQ(agent()->_colors[5].index, 6);
  // Each arrow points on to the next tile; the last repeats the last step.
  EXPECT_TRUE(tile(1, 0)->directionObj->activeSelf());
  EXPECT_FALSE(tile(0, 0)->directionObj->activeSelf());
  Eng::Vec3 last = tile(4, 2)->directionObj->transform().eulerAngles();
  Eng::Vec3 before = tile(3, 2)->directionObj->transform().eulerAngles();
  EXPECT_NEAR(glm::length(last - before), 0.0f, 1e-3f);
  // Two rounds, each flipping every arrow once, then the blinking stops: the states are
  // back where they started (the first arrow lit, the others not).
  game.Seconds(3.0f);
  // The first arrow goes lit, dark, lit and the others dark, lit, dark. An odd number of rounds
  // would leave each of them in the opposite state.
  EXPECT_EQ(agent()->count, 2);
  EXPECT_TRUE(agent()->_colors[0].isBlinking);
  for (size_t i = 1; i < agent()->_colors.size(); ++i) EXPECT_FALSE(agent()->_colors[i].isBlinking) << i;
}
