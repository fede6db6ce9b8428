#pragma once
// A controller that knows a board grid of its own: it scans the tiles under it, works out
// each cell's walkability for the stand-alone tile-grid path finder, and answers the same
// coordinate questions as a level's grid. It handles no notification; its scan is an
// authoring step that nothing in the game's flow runs.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "framework/Framework.h"
#include "game/board/GridEnums.h"
#include "game/board/GridMath.h"

namespace Vantrel::Scripts::Elements {
class GridTile;
}

namespace Vantrel::Scripts::ControllerRelated {

using EnumRelated::GridType;

class GridController : public Controller {
 public:
  std::vector<Eng::Ref<Elements::GridTile>> allGrids;
  int32_t mapWidth = 0;
  int32_t mapHeight = 0;
  float tileSize = 1.0f;
  Eng::Ref<Eng::SceneObject> leftBottom;
  Eng::Vec2 gap{0.0f};
  Eng::LayerMask walkableLayer = 0;
  float NodeRadius = 0.5f;
  bool AllowDiagonalMovement = false;
  // Per cell, indexed x * mapHeight + y, filled by the scan: whether a collider of
  // walkableLayer lies within NodeRadius of the cell centre. The tile-grid path finder's
  // nodes are made from it (walkability, CoordToPosition(x, y) and (x, y)).
  std::vector<bool> cellWalkable;

  int32_t MaxSize() const { return mapWidth * mapHeight; }

  void GenerateGrid();
  void OnNotificationReceived(Notification, NotificationParam*) override {}

  Eng::Vec3 CoordToPosition(int x, int y) const { return Frame().CoordToPosition(x, y); }
  Eng::Vec2i PositionToCoord(const Eng::Vec3& _worldPos) const { return Frame().PositionToCoord(_worldPos); }
  static Eng::Vec2i ToInt2(const Eng::Vec2& v) { return Board::ToInt2(v); }
  bool IsWalkable(int x, int y) const;

  // The list entry at x * mapHeight + y: the scan's order when every cell holds one tile.
  Elements::GridTile* GetGrid(int x, int y) const;
  Elements::GridTile* GetGrid(const Eng::Vec2i& pos) const { return GetGrid(pos.x, pos.y); }
  Eng::Vec3 GetPosition(GridType _type) const;
  Elements::GridTile* GetGrid(GridType type) const;
  // The cells around a cell in the order the path finder's tie-breaks rely on: dx = -1, 0, 1
  // outer, dy = -1, 0, 1 inner, the centre (and without diagonals the corners) skipped.
  std::vector<Eng::Vec2i> GetNeighbourCells(const Eng::Vec2i& cell) const;

  Board::GridFrame Frame() const;
};

}  // namespace Vantrel::Scripts::ControllerRelated
