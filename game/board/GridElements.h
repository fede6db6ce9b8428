#pragma once
// The board grid of one level: its tiles with their coordinates, the conversions between
// coordinates and world positions, look-ups by coordinate and by world position, and the
// runs of tiles a pushed block may travel along. Its content comes from the authoring
// steps (GenerateGrid, SetAllLevelElement, ShowNeighbourTiles) run when the level is built;
// in play it only grows when a block becomes floor.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "framework/Framework.h"
#include "game/board/GridMath.h"

namespace Vantrel::Scripts::Elements {

class GridTile;

class GridElements : public GameElement {
 public:
  std::vector<Eng::Ref<GridTile>> allGrids;
  int32_t mapWidth = 0;
  int32_t mapHeight = 0;
  float tileSize = 1.0f;
  Eng::Ref<Eng::SceneObject> leftBottom;
  Eng::Vec2 gap{0.0f};
  Eng::LayerMask walkableLayer = 0;

  // --- authoring
  void GenerateGrid();
  void SetAllLevelElement();
  void ShowNeighbourTiles();

  // --- play
  GridTile* GetGrid(int x, int y) const;
  GridTile* GetGrid(const Eng::Vec2i& pos) const;  // logs "getgrid" and the coordinate first
  using Run = std::optional<std::vector<GridTile*>>;
  Run AllLeftTiles(int x, int y) const;
  Run AllRightTiles(int x, int y) const;
  Run AllForwardTiles(int x, int y) const;
  Run AllBackwardTiles(int x, int y) const;
  GridTile* GetGridTileFromWorldPosition(const Eng::Vec3& _worldPos) const;
  std::vector<GridTile*> GetAllTilesFromWorldPos(const std::vector<Eng::Vec3>& _positions) const;
  Eng::Vec3 CoordToPosition(int x, int y) const { return Frame().CoordToPosition(x, y); }
  Eng::Vec2i PositionToCoord(const Eng::Vec3& _worldPos) const { return Frame().PositionToCoord(_worldPos); }
  static Eng::Vec2i ToInt2(const Eng::Vec2& v) { return Board::ToInt2(v); }
  void ResetAllPlayerRef();
  void AddGridAfterModification(GridTile* gridTile);

  Board::GridFrame Frame() const;

 private:
  Eng::Routine AddGridRoutine(Eng::Ref<GridTile> tile);
};

}  // namespace Vantrel::Scripts::Elements
