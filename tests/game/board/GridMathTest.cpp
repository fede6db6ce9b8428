#include "game/board/GridMath.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vantrel::Board;

TEST(GridMath, RoundHalfToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {1.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
               {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}, {0.0f, 0}, {7.0f, 7}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
}

TEST(GridMath, ToInt2TruncatesTowardZero) {
  EXPECT_EQ(ToInt2({2.9f, -2.9f}), Eng::Vec2i(2, -2));
  EXPECT_EQ(ToInt2({-0.5f, 0.5f}), Eng::Vec2i(0, 0));
}

TEST(GridMath, CoordinatesAndPositionsUseTilePlusGap) {
  GridFrame f;
  f.leftBottom = {1.0f, 0.7f, -2.0f};
  f.tileSize = 1.0f;
  f.gap = {0.25f, 0.5f};
  f.mapWidth = 6;
  f.mapHeight = 4;
  EXPECT_EQ(f.CoordToPosition(2, 3), Eng::Vec3(1.0f + 2.5f, 0.7f, -2.0f + 4.5f));
  // Height is ignored, the way back lands on the same cell.
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 4; ++y) {
      Eng::Vec3 p = f.CoordToPosition(x, y) + Eng::Vec3(0.3f, 5.0f, -0.3f);
      EXPECT_EQ(f.PositionToCoord(p), Eng::Vec2i(x, y));
    }
  // 2.5 and 3.5 pitches from leftBottom along x: halves go to the even cell.
  EXPECT_EQ(f.PositionToCoord({1.0f + 2.5f * 1.25f, 0, -2.0f}).x, 2);
  EXPECT_EQ(f.PositionToCoord({1.0f + 3.5f * 1.25f, 0, -2.0f}).x, 4);
  // No bounds check.
  EXPECT_EQ(f.PositionToCoord({1.0f - 2.5f, 0, -2.0f - 15.0f}), Eng::Vec2i(-2, -10));
}

TEST(GridMath, RunsStopAtGapsAndEdges) {
  GridFrame f;
  f.mapWidth = 6;
  f.mapHeight = 3;
  // Row y = 1 holds tiles at x = 0, 1, 2 and 4; column x = 0 is full.
  std::map<std::pair<int, int>, int> tiles;
  int ids[32];
  for (int i = 0; i < 32; ++i) ids[i] = i;
  for (int x : {0, 1, 2, 4}) tiles[{x, 1}] = x;
  tiles[{0, 0}] = 10;
  tiles[{0, 2}] = 12;
  auto lookup = [&](int x, int y) -> int* {
    auto it = tiles.find({x, y});
    return it == tiles.end() ? nullptr : &ids[it->second];
  };
  auto values = [](const std::optional<std::vector<int*>>& run) {
    std::vector<int> out;
    for (int* p : *run) out.push_back(*p);
    return out;
  };
  auto right = TileRun<int>(f, 0, 1, 1, 0, lookup);
  ASSERT_TRUE(right);
  EXPECT_EQ(values(right), (std::vector<int>{1, 2}));
  auto left = TileRun<int>(f, 0, 1, -1, 0, lookup);
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->empty());
  EXPECT_FALSE(TileRun<int>(f, -1, 1, -1, 0, lookup));
  EXPECT_FALSE(TileRun<int>(f, 0, 3, 0, 1, lookup));
  auto forward = TileRun<int>(f, 0, 2, 0, 1, lookup);  // last row: empty, not none
  ASSERT_TRUE(forward);
  EXPECT_TRUE(forward->empty());
  EXPECT_EQ(values(TileRun<int>(f, 0, 2, 0, -1, lookup)), (std::vector<int>{0, 10}));
  // From a cell without a tile the run still starts beside it.
  EXPECT_EQ(values(TileRun<int>(f, 3, 1, 1, 0, lookup)), (std::vector<int>{4}));
}
