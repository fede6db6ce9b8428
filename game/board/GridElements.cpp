/*
 * Finds a level's tiles by physics overlap and answers look-ups on the resulting list.
 * GenerateGrid fills allGrids and stamps each tile's coordinate, SetAllLevelElement gives the
 * tiles their level, and ShowNeighbourTiles links them. That order matters, because a tile finds
 * its neighbours through its level, which leads back to GetGrid here. Coordinate look-ups and the
 * four runs read allGrids, while look-ups by world position ask the physics world afresh and can
 * return a tile that is not listed.
 */
#include "game/board/GridElements.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/board/GridTile.h"

namespace Vantrel::Scripts::Elements {

namespace {
std::string CoordText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

bool Contains(const std::vector<Eng::Ref<GridTile>>& list, const GridTile* tile) {
  return std::any_of(list.begin(), list.end(), [&](const Eng::Ref<GridTile>& t) { return t.Get() == tile; });
}
}  // namespace

Board::GridFrame GridElements::Frame() const { return Board::FrameOf(*this); }

void GridElements::GenerateGrid() {
  allGrids.clear();
  auto& physics = scene().Service<Eng::PhysicsWorld>();
  for (int x = 0; x < mapWidth; ++x) {
    for (int y = 0; y < mapHeight; ++y) {
      Eng::Vec3 c = CoordToPosition(x, y);
      for (Eng::Collider* col : physics.OverlapSphere(c, Board::kTileReach, walkableLayer)) {
        GridTile* tile = col->gameObject().GetComponent<GridTile>();
        // A tile can be met from several cells or through several colliders. The first cell to
        // reach it, x outer and y inner, keeps it, so later cells do not overwrite its index.
        if (!tile || Contains(allGrids, tile)) continue;
        tile->currentGridIndex = {x, y};
        Eng::Log::Info(tile->gameObject().name + "radius" + CoordText(x, y));
        allGrids.emplace_back(tile);
      }
    }
  }
}

void GridElements::SetAllLevelElement() {
  for (auto& t : allGrids)
    if (GridTile* tile = t.Get()) tile->GetLevelElement();
}

void GridElements::ShowNeighbourTiles() {
  for (auto& t : allGrids)
    if (GridTile* tile = t.Get()) tile->GetNeighbours();
}

GridTile* GridElements::GetGrid(int x, int y) const {
  if (x < 0 || y < 0 || x > mapWidth - 1 || y > mapHeight - 1) return nullptr;
  // A linear search: if two listed tiles carry the same index, the earlier entry answers.
  for (const auto& t : allGrids)
    if (GridTile* tile = t.Get(); tile && tile->currentGridIndex == Eng::Vec2i(x, y)) return tile;
  return nullptr;
}

GridTile* GridElements::GetGrid(const Eng::Vec2i& pos) const {
  Eng::Log::Info("getgrid" + CoordText(pos.x, pos.y));
  return GetGrid(pos.x, pos.y);
}

GridElements::Run GridElements::AllLeftTiles(int x, int y) const {
  return Board::TileRun<GridTile>(Frame(), x, y, -1, 0, [this](int cx, int cy) { return GetGrid(cx, cy); });
}
GridElements::Run GridElements::AllRightTiles(int x, int y) const {
  return Board::TileRun<GridTile>(Frame(), x, y, 1, 0, [this](int cx, int cy) { return GetGrid(cx, cy); });
}
GridElements::Run GridElements::AllForwardTiles(int x, int y) const {
  return Board::TileRun<GridTile>(Frame(), x, y, 0, 1, [this](int cx, int cy) { return GetGrid(cx, cy); });
}
GridElements::Run GridElements::AllBackwardTiles(int x, int y) const {
  return Board::TileRun<GridTile>(Frame(), x, y, 0, -1, [this](int cx, int cy) { return GetGrid(cx, cy); });
}

GridTile* GridElements::GetGridTileFromWorldPosition(const Eng::Vec3& p) const {
  auto found = scene().Service<Eng::PhysicsWorld>().OverlapSphere(p, Board::kTileReach, walkableLayer);
  // Two colliders in reach count as ambiguous and give null just as none does; a lone collider
  // without a GridTile also ends in null.
  if (found.size() != 1) return nullptr;
  return found[0]->gameObject().GetComponent<GridTile>();
}

std::vector<GridTile*> GridElements::GetAllTilesFromWorldPos(const std::vector<Eng::Vec3>& positions) const {
  std::vector<GridTile*> out;
  for (const Eng::Vec3& p : positions)
    if (GridTile* t = GetGridTileFromWorldPosition(p)) out.push_back(t);
  return out;
}

void GridElements::ResetAllPlayerRef() {
  for (auto& t : allGrids)
    if (GridTile* tile = t.Get()) tile->aStarAIplayer.Reset();
}

void GridElements::AddGridAfterModification(GridTile* gridTile) {
  if (!gridTile) return;
  StartRoutine(AddGridRoutine(gridTile));
}

Eng::Routine GridElements::AddGridRoutine(Eng::Ref<GridTile> tile) {
  if (!tile || Contains(allGrids, tile.Get())) co_return;
  allGrids.push_back(tile);
  // The tile is listed at once, but links are rebuilt only at the end of the frame, for the whole
  // board, since the newcomer also changes its neighbours' links. Its coordinate and level are not
  // set here and must be in place by then.
  co_await Eng::EndOfFrame{};
  ShowNeighbourTiles();
}

}  // namespace Vantrel::Scripts::Elements
