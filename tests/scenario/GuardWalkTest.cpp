// A tap means "go there": a walk keeps out of the guards' cones by any way round there is,
// and walks into one only when every way crosses a cone. Played through taps on small boards.
#include <gtest/gtest.h>

#include "PiecesScenarioFixture.h"
#include "game/agent/FieldOfView.h"
#include "game/board/LevelBuilder.h"
#include "game/board/PathMark.h"

namespace piecesscenario {
namespace {

using Vantrel::LineOfSight::FieldOfView;
using Vantrel::Scripts::Elements::PathMark;

class GuardWalk : public PiecesScenarioBase {
 protected:
  PathMark* mark() { return level()->gameObject().GetComponentInChildren<PathMark>(true); }
  // Whether any waypoint of the walk under way lies in a guard's sight.
  bool WalkCrossesCone() {
    for (FieldOfView* g : level()->gameObject().GetComponentsInChildren<FieldOfView>())
      for (const Eng::Vec3& p : agent()->path->vectorPath)
        if (g->Watches(p, Vantrel::Board::kCharacterRadius, Vantrel::Board::kCharacterHeight)) return true;
    return false;
  }
};

TEST_F(GuardWalk, ATapTakesTheWayRoundTheConeWhateverItsLength) {
  struct Case {
    const char* what;
    int x, y;
  } cases[] = {
      {"the target, whose short way runs through the cone", 6, 0},
      {"the far corner, where both ways are equally long", 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("tworoutes");
    TapCell(c.x, c.y);
    ASSERT_TRUE(game->RunUntil([&] { return agent()->IsWalking(); }, 2.0f));
    EXPECT_FALSE(agent()->path->takesAvoidedStep);
    EXPECT_FALSE(WalkCrossesCone());
    // The way shows on the board as the walk starts: a dot on each tile it passes.
    EXPECT_EQ(mark()->litCount(), agent()->path->vectorPath.size() - 1);
    ASSERT_TRUE(game->RunUntil([&] { return !agent()->IsWalking() || game->Saw(Notification::DieForLOS); }, 8.0f));
    game->Seconds(1.0f);
    EXPECT_FALSE(game->Saw(Notification::DieForLOS));
    if (c.x == 6 && c.y == 0) EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 4.0f));
    else EXPECT_LT(DistanceTo(c.x, c.y), 1e-3f);
    EXPECT_EQ(mark()->litCount(), 0u) << "the dots go out as the walk passes them";
  }
}

TEST_F(GuardWalk, WhenEveryWayCrossesAConeTheShortestIsWalked) {
  Start("onlyroute");
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return agent()->IsWalking(); }, 2.0f));
  EXPECT_TRUE(agent()->path->takesAvoidedStep);
  EXPECT_EQ(agent()->path->vectorPath.size(), 5u);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForLOS); }, 4.0f));
}

// A block hides the character behind it whether it rests, is chosen for the next push, or
// slides: choosing it to push again must not open the guard's view.
TEST_F(GuardWalk, ABlockHidesTheCharacterAtRestChosenAndSliding) {
  Start("shade");
  auto* guard = level()->gameObject().GetComponentInChildren<FieldOfView>();
  ASSERT_NE(guard, nullptr);
  auto caught = [&] { return game->Saw(Notification::DieForLOS); };
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  TapCell(4, 1);  // the stone slides towards the guard, the character follows behind it
  ASSERT_TRUE(game->RunUntil([&] { return block()->gridTile.Get() == tile(4, 1); }, 4.0f));
  ASSERT_TRUE(Settle());
  ASSERT_LT(DistanceTo(3, 1), 1e-3f);
  game->Seconds(0.5f);
  EXPECT_FALSE(caught()) << "behind the stone at rest";
  TapBlock();
  ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
  game->Seconds(1.0f);
  EXPECT_FALSE(caught()) << "behind the stone chosen again";
  EXPECT_TRUE(guard->visibleTargets.empty());
  TapCell(5, 1);
  ASSERT_TRUE(game->RunUntil([&] { return block()->isMoving; }, 2.0f));
  game->RunUntil([&] { return !block()->isMoving; }, 3.0f);
  ASSERT_TRUE(Settle());
  game->Seconds(1.0f);
  EXPECT_FALSE(caught()) << "behind the stone as it slid";
  EXPECT_EQ(block()->gridTile.Get(), tile(5, 1));
}

}  // namespace
}  // namespace piecesscenario
