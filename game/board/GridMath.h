#pragma once
// Board coordinates and world positions. Coordinate x runs with world x, y with world z;
// the world height plays no part. Kept free of scene objects so the rules can be checked
// on their own and shared by the level grid and the grid controller.
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Vantrel::Board {

// How far from a cell's centre the board looks for the tile of that cell (the grid scan and
// the tile at a world position). Tiles must stand farther apart than this.
constexpr float kTileReach = 0.5f;

struct GridFrame {
  Eng::Vec3 leftBottom{0.0f};  // world centre of (0, 0)
  float tileSize = 1.0f;
  Eng::Vec2 gap{0.0f};
  int mapWidth = 0;
  int mapHeight = 0;

  float pitchX() const { return tileSize + gap.x; }
  float pitchY() const { return tileSize + gap.y; }

  Eng::Vec3 CoordToPosition(int x, int y) const {
    return {leftBottom.x + pitchX() * static_cast<float>(x), leftBottom.y,
            leftBottom.z + pitchY() * static_cast<float>(y)};
  }
  // Nearest coordinate, an exact half going to the even neighbour; no bounds check.
  Eng::Vec2i PositionToCoord(const Eng::Vec3& p) const;
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mapWidth && y < mapHeight; }
};

// The frame of a board keeper (GridElements, GridController): both carry the same fields.
template <class Keeper>
GridFrame FrameOf(const Keeper& k) {
  GridFrame f;
  if (auto* lb = k.leftBottom.Get()) f.leftBottom = lb->transform().position();
  f.tileSize = k.tileSize;
  f.gap = k.gap;
  f.mapWidth = k.mapWidth;
  f.mapHeight = k.mapHeight;
  return f;
}

// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfToEven(float v);
// Each component truncated toward zero.
Eng::Vec2i ToInt2(const Eng::Vec2& v);

// The unbroken run of cells beside (x, y) in the direction (dx, dy), nearest first: every
// cell up to the first one without a tile or the board's edge, the start cell excluded.
// None when (x, y) itself is off the board. `lookup(x, y)` answers the tile or null.
template <class Tile, class Lookup>
std::optional<std::vector<Tile*>> TileRun(const GridFrame& frame, int x, int y, int dx, int dy, Lookup&& lookup) {
  if (!frame.Contains(x, y)) return std::nullopt;
  std::vector<Tile*> out;
  for (int cx = x + dx, cy = y + dy; frame.Contains(cx, cy); cx += dx, cy += dy) {
    Tile* t = lookup(cx, cy);
    if (!t) break;
    out.push_back(t);
  }
  return out;
}

}  // namespace Vantrel::Board
