/*
 * Checks the grid graph alone, with boards drawn as text in place of a physics scene. A TextBoard
 * supplies both the settings and the sampler: Scan reads ground and obstacles from it, FloodFill
 * numbers connected regions, and Apply changes or rereads the cells inside some bounds. The last
 * string of a board is the row z = 0, and a digit gives a height in half units, so 2 stands at y =
 * 1.
 */
#include <gtest/gtest.h>

#include "NavTestBoard.h"
#include "engine/nav/GridGraph.h"

using namespace Eng;
using namespace NavTest;

namespace {

TEST(GridGraphTest, CellsAreRowsAlongXAroundTheCentre) {
  GridGraphSettings s;
  s.center = Vec3(10.0f, 2.0f, -3.0f);
  s.width = 4;
  s.depth = 3;
  s.nodeSize = 2.0f;
  GridGraph g(s);
  ASSERT_EQ(g.nodes().size(), 12u);
  for (int z = 0; z < 3; ++z) {
    for (int x = 0; x < 4; ++x) {
      const GridNode& n = g.nodes()[z * 4 + x];
      EXPECT_EQ(n.x, x);
      EXPECT_EQ(n.z, z);
      EXPECT_EQ(n.index, z * 4 + x);
      EXPECT_EQ(g.GetNode(x, z), &n);
      // Offsets count from the middle of the grid: (4 - 1) / 2 = 1.5 in x and (3 - 1) / 2 = 1 in
      // z. Cell (0, 0) thus sits at (7, 2, -5).
      EXPECT_EQ(n.position, Vec3(10.0f + (x - 1.5f) * 2.0f, 2.0f, -3.0f + (z - 1.0f) * 2.0f));
    }
  }
  EXPECT_EQ(g.GetNode(4, 0), nullptr);
  EXPECT_EQ(g.GetNode(0, -1), nullptr);
}

TEST(GridGraphTest, NearestNodeIsTheCellUnderThePointClampedToTheEdge) {
  TextBoard board({"...", "...", "..."});
  GridGraph g(board.Settings());
  struct Case {
    Vec3 point;
    int x, z;
  } cases[] = {
      {{1.0f, 0.0f, 1.0f}, 1, 1},   {{1.4f, 5.0f, 0.6f}, 1, 1},  // height plays no part
      {{1.6f, 0.0f, 0.4f}, 2, 0},   {{-7.0f, 0.0f, 1.0f}, 0, 1},  // off the grid: edge cell
      {{9.0f, 0.0f, 9.0f}, 2, 2},   {{0.5f, 0.0f, 0.5f}, 1, 1},   // on a cell line: rounds up
  };
  for (const Case& c : cases) {
    GridNode* n = g.GetNearest(c.point);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x, c.x) << c.point.x << "," << c.point.z;
    EXPECT_EQ(n->z, c.z) << c.point.x << "," << c.point.z;
  }
  // A graph with no cells has nothing to clamp to, so it answers null.
  EXPECT_EQ(GridGraph().GetNearest(Vec3(0.0f)), nullptr);
}

TEST(GridGraphTest, NearestWalkableSkipsBlockedCellsAndExcludedTags) {
  TextBoard board({
      "#.#",
      "###",
      "...",
  });
  GridGraph g;
  g.Scan(board.Settings(), board);
  g.GetNode(1, 0)->tag = 1;
  // From the middle: (1,2) and (1,0) are both one cell away; with tag 1 excluded only (1,2)
  // is left at that distance.
  EXPECT_EQ(g.GetNearestWalkable(Cell(1, 1)), g.GetNode(1, 0));
  EXPECT_EQ(g.GetNearestWalkable(Cell(1, 1), kAllTags & ~(1u << 1)), g.GetNode(1, 2));
  EXPECT_EQ(g.GetNearestWalkable(Cell(2, 2)), g.GetNode(1, 2));
  EXPECT_EQ(g.GetNearestWalkable(Cell(0, 0)), g.GetNode(0, 0));  // already walkable
  // No cell carries tag 5, so even walkable cells are refused.
  EXPECT_EQ(g.GetNearestWalkable(Cell(1, 1), 1u << 5), nullptr);
}

TEST(GridGraphTest, ScanTakesGroundHeightsAndObstaclesFromTheSampler) {
  TextBoard board({
      "~#",
      "2.",
  });
  GridGraph g;
  g.Scan(board.Settings(), board);
  EXPECT_TRUE(g.GetNode(0, 0)->walkable);
  EXPECT_FLOAT_EQ(g.GetNode(0, 0)->position.y, 1.0f);
  EXPECT_TRUE(g.GetNode(1, 0)->walkable);
  EXPECT_FALSE(g.GetNode(1, 1)->walkable);  // obstacle
  EXPECT_FALSE(g.GetNode(0, 1)->walkable);  // no ground
  // A cell without ground falls back to its centre position.
  EXPECT_EQ(g.GetNode(0, 1)->position, Cell(0, 1));
}

TEST(GridGraphTest, FloodFillSeparatesRegionsByWallsAndClimb) {
  TextBoard board({
      "..#..",
      "..#.4",
      "..#..",
  });
  GridGraph g;
  g.Scan(board.Settings(), board);
  const uint32_t left = g.GetNode(0, 0)->area;
  const uint32_t right = g.GetNode(3, 0)->area;
  EXPECT_NE(left, 0u);
  EXPECT_NE(right, 0u);
  EXPECT_NE(left, right);
  EXPECT_EQ(g.GetNode(1, 2)->area, left);
  EXPECT_EQ(g.GetNode(4, 2)->area, right);
  // Area 0 marks a cell that can't be walked on; the lone high tile is walkable and so gets a
  // number of its own.
  EXPECT_EQ(g.GetNode(2, 1)->area, 0u);
  const uint32_t high = g.GetNode(4, 1)->area;  // 2 units up: no neighbour reaches it
  EXPECT_NE(high, 0u);
  EXPECT_NE(high, right);

  // Writing the flag directly leaves the area numbers stale, so FloodFill has to run before areas
  // are compared.
  g.GetNode(2, 1)->walkable = true;  // a bridge through the wall
  g.FloodFill();
  EXPECT_EQ(g.GetNode(0, 0)->area, g.GetNode(3, 0)->area);
  EXPECT_TRUE(g.GetNode(2, 1)->walkable);
  EXPECT_FALSE(g.GetNode(2, 0)->walkable);  // a refresh of areas changes no flag
}

TEST(GridGraphTest, UpdateAppliesOnlyToCellsWhoseCentreIsInsideTheBounds) {
  TextBoard board({
      "....",
      "....",
      "....",
  });
  GridGraph g;
  g.Scan(board.Settings(), board);
  board.Set(1, 1, '#');
  board.Set(3, 0, '#');  // outside the bounds below: must stay as scanned
  GraphUpdate u;
  u.bounds = Bounds{Vec3(0.5f, -1.0f, 0.5f), Vec3(2.5f, 1.0f, 1.5f)};  // cells (1..2, 1)
  u.setTag = 3;
  g.Apply(u, &board);
  for (const GridNode& n : g.nodes()) {
    const bool inside = n.z == 1 && (n.x == 1 || n.x == 2);
    // The tag reaches (1, 1) too, though the reread has just blocked it, while (3, 0) keeps its
    // old state.
    EXPECT_EQ(n.tag, inside ? 3u : 0u) << n.x << "," << n.z;
    EXPECT_EQ(n.walkable, !(n.x == 1 && n.z == 1)) << n.x << "," << n.z;
  }

  // Forcing walkability wins over what the scene says, and without a sampler only the
  // forced values apply.
  g.Apply(GraphUpdate::SetWalkable(u.bounds, true, true), &board);
  EXPECT_TRUE(g.GetNode(1, 1)->walkable);
  g.Apply(GraphUpdate::Rescan(u.bounds), nullptr);
  EXPECT_TRUE(g.GetNode(1, 1)->walkable);
  // The forced value isn't sticky: a reread with a sampler takes the board's word again and blocks
  // (1, 1).
  g.Apply(GraphUpdate::Rescan(u.bounds), &board);
  EXPECT_FALSE(g.GetNode(1, 1)->walkable);
}

}  // namespace
