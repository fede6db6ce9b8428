/*
 * Scans a board's tiles with physics queries and answers questions about its cells from the
 * result. The scan runs x in the outer loop and y in the inner one, filling a list of tiles in the
 * order they are met and one walkable flag per cell. Lookups by cell or type read these lists, so
 * they find nothing while the lists are empty, and a changed map size calls for a new scan.
 * Neighbour lists need only the map size and the diagonal setting.
 */
#include "game/board/GridController.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/board/GridTile.h"

namespace Vantrel::Scripts::ControllerRelated {

using Elements::GridTile;

Board::GridFrame GridController::Frame() const { return Board::FrameOf(*this); }

void GridController::GenerateGrid() {
  allGrids.clear();
  cellWalkable.assign(static_cast<size_t>(std::max(0, mapWidth) * std::max(0, mapHeight)), false);
  Eng::Vec3 p = transform().position();
  // A marker of the grid's corner; nothing refers to it afterwards.
  Eng::SceneObject& corner = scene().CreateObject("LeftTRANS");
  corner.transform().SetPosition({p.x - mapWidth * tileSize * 0.5f, p.y, p.z - mapHeight * tileSize * 0.5f});
  // The previous map is removed before its successor is made, so repeated scans leave a single
  // "GeneratedMap".
  if (Eng::Transform* old = transform().Find("GeneratedMap")) scene().DestroyImmediate(old->gameObject());
  Eng::SceneObject& generated = scene().CreateObject("GeneratedMap", &transform());
  generated.transform().SetLocalRotation(Eng::Math::Identity());

  auto& physics = scene().Service<Eng::PhysicsWorld>();
  for (int x = 0; x < mapWidth; ++x) {
    for (int y = 0; y < mapHeight; ++y) {
      Eng::Vec3 c = CoordToPosition(x, y);
      auto found = physics.OverlapSphere(c, 0.5f, walkableLayer);
      Eng::Log::Info("targetsInViewRadius: " + std::to_string(found.size()));
      for (Eng::Collider* col : found) {
        Eng::Log::Info("radius" + col->gameObject().name);
        GridTile* tile = col->gameObject().GetComponent<GridTile>();
        if (!tile) continue;
        // Spheres of nearby cells can touch the same tile. It is listed once and keeps the index
        // of the first cell that met it.
        bool known = std::any_of(allGrids.begin(), allGrids.end(), [&](const auto& t) { return t.Get() == tile; });
        if (known) continue;
        tile->currentGridIndex = {x, y};
        allGrids.emplace_back(tile);
      }
      bool walkable = physics.CheckSphere(c, NodeRadius, walkableLayer);
      cellWalkable[static_cast<size_t>(x * mapHeight + y)] = walkable;
      std::ostringstream line;
      line << "(" << c.x << ", " << c.y << ", " << c.z << ")>>" << (walkable ? "True" : "False");
      Eng::Log::Info(line.str());
    }
  }
  generated.transform().SetEulerAngles({0.0f, -3.5f, 0.0f});
}

bool GridController::IsWalkable(int x, int y) const {
  if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) return false;
  // With a mapHeight of 5, cell (2, 3) is entry 13. The size test below covers a grid not scanned
  // yet.
  size_t i = static_cast<size_t>(x * mapHeight + y);
  return i < cellWalkable.size() && cellWalkable[i];
}

GridTile* GridController::GetGrid(int x, int y) const {
  long i = static_cast<long>(x) * mapHeight + y;
  // Outside the list there is no tile (the original indexing would read past its end).
  if (x < 0 || y < 0 || i >= static_cast<long>(allGrids.size())) return nullptr;
  return allGrids[static_cast<size_t>(i)].Get();
}

Eng::Vec3 GridController::GetPosition(GridType _type) const {
  GridTile* t = GetGrid(_type);
  // Without a tile of this type the result is the world origin, which looks like a real position.
  return t ? t->transform().position() : Eng::Vec3(0.0f);
}

// The first match in scan order wins when several tiles share a type.
GridTile* GridController::GetGrid(GridType type) const {
  for (const auto& t : allGrids)
    if (GridTile* tile = t.Get(); tile && tile->gridType == type) return tile;
  return nullptr;
}

std::vector<Eng::Vec2i> GridController::GetNeighbourCells(const Eng::Vec2i& cell) const {
  std::vector<Eng::Vec2i> out;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      if (!AllowDiagonalMovement && i != 0 && j != 0) continue;
      int x = cell.x + i, y = cell.y + j;
      // Cells off the map are dropped: (0, 0) without diagonals yields (0, 1), then (1, 0).
      if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) continue;
      out.push_back({x, y});
    }
  return out;
}

}  // namespace Vantrel::Scripts::ControllerRelated
