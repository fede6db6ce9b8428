/*
 * Checks on a controller without tiles that neighbour cells come by rising x, then rising y,
 * clipped to the map, and that lookups give null.
 */
#include "game/board/GridController.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using Vantrel::Scripts::ControllerRelated::GridController;

TEST(GridController, NeighbourCellsComeInTheSearchsOrder) {
  Eng::Scene scene;
  auto& g = scene.CreateObject("Grid").AddComponent<GridController>();
  g.mapWidth = 3;
  g.mapHeight = 3;
  using V = std::vector<Eng::Vec2i>;
  // From the corner, the cells at x = -1 and y = -1 are left out, which leaves two of four.
  EXPECT_EQ(g.GetNeighbourCells({0, 0}), (V{{0, 1}, {1, 0}}));
  EXPECT_EQ(g.GetNeighbourCells({1, 1}), (V{{0, 1}, {1, 0}, {1, 2}, {2, 1}}));
  g.AllowDiagonalMovement = true;
  EXPECT_EQ(g.GetNeighbourCells({1, 1}), (V{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(g.GetNeighbourCells({2, 2}), (V{{1, 1}, {1, 2}, {2, 1}}));
  EXPECT_EQ(g.MaxSize(), 9);
  // Look-ups by list index stay inside the list.
  EXPECT_EQ(g.GetGrid(0, 0), nullptr);
  EXPECT_EQ(g.GetGrid(-1, 2), nullptr);
  EXPECT_EQ(g.GetGrid(5, 5), nullptr);
}
