/*
 * Mirrors the cells of the board's grid controller as search nodes and answers the path search's
 * questions about them. A lookup by world position first makes sure the nodes fit the controller's
 * map, while the neighbour query relies on that having happened, so a search starts with the
 * lookup. The controller decides which cells adjoin and how positions map to cells; the array here
 * only holds the nodes.
 */
#include "game/agent/astar/GridControllerNodes.h"

#include "engine/core/SceneObject.h"

namespace Vantrel::Scripts::A_Star {

void GridControllerNodes::Awake() {
  if (!controller) controller = gameObject().GetComponent<ControllerRelated::GridController>();
}

void GridControllerNodes::Rebuild() {
  if (!controller) controller = gameObject().GetComponent<ControllerRelated::GridController>();
  ControllerRelated::GridController* c = controller.Get();
  if (!c) {
    grid.Resize(0, 0);
    return;
  }
  // A scan result that does not match the map size counts as not run, since IsWalkable is read for
  // every cell below.
  if (c->cellWalkable.size() != static_cast<size_t>(c->MaxSize())) c->GenerateGrid();
  grid.Resize(c->mapWidth, c->mapHeight);
  for (int32_t x = 0; x < c->mapWidth; ++x)
    for (int32_t y = 0; y < c->mapHeight; ++y) grid(x, y) = Node(c->IsWalkable(x, y), c->CoordToPosition(x, y), x, y);
}

void GridControllerNodes::EnsureBuilt() {
  ControllerRelated::GridController* c = controller.Get();
  if (!c) c = gameObject().GetComponent<ControllerRelated::GridController>();
  // Only a changed size triggers a rebuild here; walkability that changes on a map of equal size
  // is picked up by calling Rebuild().
  if (c && (grid.columns() != c->mapWidth || grid.rows() != c->mapHeight || grid.size() == 0)) Rebuild();
}

Node* GridControllerNodes::GetNodeFromWorldPosition(const Eng::Vec3& worldPosition) {
  EnsureBuilt();
  ControllerRelated::GridController* c = controller.Get();
  if (!c) return nullptr;
  const Eng::Vec2i cell = c->PositionToCoord(worldPosition);
  // A point off the board has no node.
  return grid.At(cell.x, cell.y);
}

void GridControllerNodes::GetNeighbours(const Node& node, std::vector<Node*>& out) {
  out.clear();
  ControllerRelated::GridController* c = controller.Get();
  if (!c) return;
  for (const Eng::Vec2i& cell : c->GetNeighbourCells({node.GridX, node.GridY}))
    if (Node* n = grid.At(cell.x, cell.y)) out.push_back(n);
}

int32_t GridControllerNodes::MaxSize() const {
  const ControllerRelated::GridController* c = controller.Get();
  return c ? c->MaxSize() : grid.size();
}

void GridControllerNodes::SetPath(std::vector<Node*> path) { Path = std::move(path); }

}  // namespace Vantrel::Scripts::A_Star
