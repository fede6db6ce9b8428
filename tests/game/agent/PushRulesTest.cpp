/*
 * Checks the push rules as plain functions of positions, without a scene or a graph. The first
 * tests fix how two points give a Direction. The others call PlanPush, which may shorten the
 * character's waypoint list in place and returns a plan that either drops the block or holds the
 * block's own path. What PlanPush asks about the grid is answered by Line, from maps a test fills
 * beforehand.
 */
#include "game/agent/PushRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace Vantrel::Scripts::A_Star;
using Eng::Vec3;

// The result points from end to start: with start z 0 and end z -2 the difference is 0 - (-2) = 2,
// hence Up. With column true the points must share a row or column, and the slack depends on
// count: 0.9 off is refused with four waypoints and accepted with five.
TEST(PushRules, RowOrColumnToleranceGrowsWithThePath) {
  struct Case {
    const char* what;
    Vec3 start, end;
    bool column;
    int count;
    Direction expected;
  } cases[] = {
      {"same column, short path", {0, 0, 0}, {0.5f, 0, -2}, true, 2, Direction::Up},
      {"same column, toward -z", {0, 0, 0}, {0.5f, 0, 2}, true, 2, Direction::Down},
      {"0.9 off with four waypoints", {0, 0, 0}, {0.9f, 0, -2}, true, 4, Direction::None},
      {"0.9 off with five waypoints", {0, 0, 0}, {0.9f, 0, -2}, true, 5, Direction::Up},
      {"tolerance 0.8 is strict", {0, 0, 0}, {0.8f, 0, -2}, true, 3, Direction::None},
      {"same row", {3, 0, 0.3f}, {0, 0, 0}, true, 4, Direction::Right},
      {"same row, toward -x", {-3, 0, 0}, {0, 0, 0}, true, 4, Direction::Left},
      {"in line on x, no z difference", {0.2f, 0, 0}, {0, 0, 0}, true, 2, Direction::Right},
      {"the same point", {1, 5, 1}, {1, 0, 1}, true, 2, Direction::None},
      {"larger component, tie to z", {1, 0, 1}, {0, 0, 0}, false, 0, Direction::Up},
      {"larger component x", {-2, 0, 1}, {0, 0, 0}, false, 0, Direction::Left},
      {"larger component, no difference", {0, 3, 0}, {0, 0, 0}, false, 0, Direction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDirection(c.start, c.end, c.column, c.count), c.expected) << c.what;
}

// Both functions read from the first argument to the second, the reverse of GetDirection: (2, 2)
// to (3, 2) is Right. A diagonal step is settled in favour of z by StepDirection, but is None to
// GridDirection.
TEST(PushRules, StepAndGridDirections) {
  EXPECT_EQ(StepDirection({0, 0, 0}, {1, 0, 1}), Direction::Up);  // a tie goes to z
  EXPECT_EQ(StepDirection({0, 0, 0}, {0, 0, -1}), Direction::Down);
  EXPECT_EQ(StepDirection({0, 0, 0}, {0, 2, 0}), Direction::None);
  EXPECT_EQ(GridDirection({2, 2}, {3, 2}), Direction::Right);
  EXPECT_EQ(GridDirection({2, 2}, {2, 1}), Direction::Down);
  EXPECT_EQ(GridDirection({2, 2}, {3, 3}), Direction::None);
  EXPECT_EQ(GridDirection({2, 2}, {2, 2}), Direction::None);
}

namespace {
// A row of nodes one unit apart along x at height 0; cell 5 is the grid's edge.
struct Line {
  // A cell missing from these maps has tag 0 and height 0, so a test names just the cells that
  // differ.
  std::map<int, uint32_t> tags;
  std::map<int, float> heights;
  int edge = 5;
  // Two of the callbacks capture this, so a query must not outlive its Line. They read the maps
  // and edge when called, not when the query is built.
  PushQuery Query(Vec3 current, Vec3 next, Vec3 block, bool tappedElsewhere = false) {
    PushQuery q;
    q.currentNode = current;
    q.nextNode = next;
    q.blockNode = block;
    q.findNodePos = [this](Direction d, const Vec3& from) {
      // Rounding picks the nearest cell before stepping: Right from x = 2 gives 3. Up and Down
      // leave the row, so they count as off the grid.
      int x = static_cast<int>(std::lround(from.x)) + (d == Direction::Right ? 1 : d == Direction::Left ? -1 : 0);
      if (x < 0 || x > edge || (d != Direction::Right && d != Direction::Left)) return Vec3(0.0f);
      return Vec3(static_cast<float>(x), heights.count(x) ? heights[x] : 0.0f, 0.0f);
    };
    q.tagAt = [this](const Vec3& p) {
      int x = static_cast<int>(std::lround(p.x));
      return tags.count(x) ? tags[x] : 0u;
    };
    q.tappedIsNotEndTile = [tappedElsewhere](const Vec3&) { return tappedElsewhere; };
    return q;
  }
};
std::vector<Vec3> Xs(std::initializer_list<float> xs) {
  std::vector<Vec3> out;
  for (float x : xs) out.push_back({x, 0, 0});
  return out;
}
}  // namespace

// The character is at 1, the block at 2, and the tap is on the block. The cell beyond is 3, so the
// block's path is the character's waypoints with 3 added.
TEST(PushRules, TappingTheBlockPushesItOneCellOn) {
  Line line;
  auto wp = Xs({1, 2});
  PushPlan plan = PlanPush(wp, line.Query({1, 0, 0}, {2, 0, 0}, {2, 0, 0}));
  ASSERT_FALSE(plan.drop);
  EXPECT_EQ(wp, Xs({1, 2}));  // the character steps into the block's cell
  EXPECT_EQ(plan.blockPath, Xs({1, 2, 3}));
}

TEST(PushRules, ACellClosedToBlocksKeepsTheCharacterInPlace) {
  Line line;
  // A nonzero tag closes cell 3 to blocks. The block cannot leave 2, so the character's last
  // waypoint has to go, or it would walk into the block.
  line.tags[3] = 1;
  auto wp = Xs({1, 2});
  PushPlan plan = PlanPush(wp, line.Query({1, 0, 0}, {2, 0, 0}, {2, 0, 0}));
  ASSERT_FALSE(plan.drop);
  EXPECT_EQ(wp, Xs({1}));
  EXPECT_EQ(plan.blockPath, Xs({1, 2}));
}

TEST(PushRules, ACellBeyondTooHighOrLowAddsNoPoint) {
  // The height limit holds upwards and downwards. The last value is about 0.79999995 in floats,
  // just under 0.8f, and must be refused all the same. Unlike a closed tag, a wrong height leaves
  // the character's waypoints alone.
  for (float h : {0.8f, -0.8f, 1.5f, 1.8f - 1.0f}) {
    Line line;
    line.heights[3] = h;
    auto wp = Xs({1, 2});
    PushPlan plan = PlanPush(wp, line.Query({1, 0, 0}, {2, 0, 0}, {2, 0, 0}));
    ASSERT_FALSE(plan.drop) << h;
    EXPECT_EQ(wp, Xs({1, 2})) << h;
    EXPECT_EQ(plan.blockPath, Xs({1, 2})) << h;
  }
  Line line;
  line.heights[3] = 0.79f;  // within the rule
  auto wp = Xs({1, 2});
  EXPECT_EQ(PlanPush(wp, line.Query({1, 0, 0}, {2, 0, 0}, {2, 0, 0})).blockPath.size(), 3u);
}

TEST(PushRules, AtTheGridsEdgeTheBlockPathNeverTakesTheZeroVector) {
  Line line;
  // With the edge at 2, findNodePos answers the zero vector for cell 3. Taken as a point, it would
  // send the block back to cell 0.
  line.edge = 2;
  auto wp = Xs({1, 2});
  PushPlan plan = PlanPush(wp, line.Query({1, 0, 0}, {2, 0, 0}, {2, 0, 0}));
  ASSERT_FALSE(plan.drop);
  for (const Vec3& p : plan.blockPath) EXPECT_NE(p, Vec3(0.0f));
  EXPECT_EQ(plan.blockPath, Xs({1, 2}));
}

TEST(PushRules, ATapFartherAlongTheLineDrivesTheBlockThere) {
  Line line;
  auto wp = Xs({0, 1, 2, 3, 4});
  PushPlan plan = PlanPush(wp, line.Query({0, 0, 0}, {4, 0, 0}, {1, 0, 0}));
  ASSERT_FALSE(plan.drop);
  EXPECT_EQ(wp, Xs({0, 1, 2, 3}));  // the character stops at waypoint 3
  EXPECT_EQ(plan.blockPath, Xs({0, 1, 2, 3, 4}));  // the block ends on waypoint 4
}

// The first three cases drop the block because the step goes up while the block lies to the right,
// because a single waypoint holds no step, and because equal current and next nodes give no
// direction.
TEST(PushRules, TapsOutOfLineOrWithoutAWayDropTheBlock) {
  Line line;
  auto up = Xs({0});
  up.push_back({0, 0, 1});
  PushPlan outOfLine = PlanPush(up, line.Query({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  EXPECT_TRUE(outOfLine.drop);
  auto one = Xs({0});
  EXPECT_TRUE(PlanPush(one, line.Query({0, 0, 0}, {1, 0, 0}, {1, 0, 0})).drop);
  auto still = Xs({0, 1});
  EXPECT_TRUE(PlanPush(still, line.Query({0, 0, 0}, {0, 0, 0}, {1, 0, 0})).drop) << "no direction to compare";
  // A path that bends away from the row, though the tapped cell lies almost in line.
  std::vector<Vec3> bend = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};
  // The tap is only half a cell off the row, but the waypoints climb to z = 2. Comparing the start
  // with the tapped cell is therefore not enough; the path itself has to stay in line.
  EXPECT_TRUE(PlanPush(bend, line.Query({0, 0, 0}, {10, 0, 0.5f}, {1, 0, 0})).drop);
}
