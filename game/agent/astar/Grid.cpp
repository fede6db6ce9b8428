/*
 * Samples the scene's colliders into an array of walkable and blocked nodes, then answers position
 * and neighbour lookups from that array. Awake derives the cell counts that CreateGrid and the
 * lookups rely on, so it has to run first. Colliders that move later leave the nodes unchanged
 * until CreateGrid runs again.
 */
#include "game/agent/astar/Grid.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Vantrel::Scripts::A_Star {

namespace {
// Nearest integer, halves to the even neighbour.
int32_t RoundEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

void Grid::Awake() {
  nodeDiameter = NodeRadius * 2.0f;
  // A zero or negative diameter would break the division, so the counts then assume cells one unit
  // wide.
  const float d = nodeDiameter > 0.0f ? nodeDiameter : 1.0f;
  gridSize = {std::abs(RoundEven(GridWorldSize.x / d)), std::abs(RoundEven(GridWorldSize.y / d))};
  CreateGrid();
}

bool Grid::Blocked(const Eng::Vec3& point) const {
  const Eng::PhysicsWorld& world = scene().Service<Eng::PhysicsWorld>();
  if (mode == Mode::ThreeDimensonal) return world.CheckSphere(point, NodeRadius, UnwalkableLayer);
  // A circle in the x-y plane: depth plays no part.
  const std::vector<Eng::Collider*> near =
      world.OverlapBox(Eng::Vec3(point.x, point.y, 0.0f), Eng::Vec3(NodeRadius, NodeRadius, 1e6f), UnwalkableLayer);
  // The box query also returns colliders that only reach its corners, so each is measured against
  // the circle. With radius 0.5, a closest point off by (0.4, 0.4) gives 0.32 > 0.25 and does not
  // block.
  for (const Eng::Collider* c : near) {
    // Probing at the collider's own depth keeps its z position from affecting the closest point.
    const Eng::Vec3 probe(point.x, point.y, c->bounds().center().z);
    const Eng::Vec3 closest = c->ClosestPoint(probe);
    const Eng::Vec2 off(closest.x - point.x, closest.y - point.y);
    if (glm::dot(off, off) <= NodeRadius * NodeRadius) return true;
  }
  return false;
}

void Grid::CreateGrid() {
  grid.Resize(gridSize.x, gridSize.y);
  const Eng::Vec3 xAxis(1.0f, 0.0f, 0.0f);
  const Eng::Vec3 second = mode == Mode::ThreeDimensonal ? Eng::Vec3(0.0f, 0.0f, 1.0f) : Eng::Vec3(0.0f, 1.0f, 0.0f);
  const Eng::Vec3 bottomLeft =
      transform().position() - xAxis * (GridWorldSize.x * 0.5f) - second * (GridWorldSize.y * 0.5f);
  for (int32_t x = 0; x < gridSize.x; ++x)
    for (int32_t y = 0; y < gridSize.y; ++y) {
      // Centres sit one radius in from the edge: width 10 and radius 0.5 around x = 0 give -4.5 to
      // 4.5.
      const Eng::Vec3 point = bottomLeft + xAxis * (static_cast<float>(x) * nodeDiameter + NodeRadius) +
                              second * (static_cast<float>(y) * nodeDiameter + NodeRadius);
      grid(x, y) = Node(!Blocked(point), point, x, y);
    }
  std::ostringstream line;
  line << "Grid size = " << grid.size();
  Eng::Log::Info(line.str());
}

Node* Grid::GetNodeFromWorldPosition(const Eng::Vec3& worldPosition) {
  if (grid.size() == 0) return nullptr;
  const float along = mode == Mode::ThreeDimensonal ? worldPosition.z : worldPosition.y;
  // Clamping sends positions beyond the edge to a border node, so the indices stay in range.
  const float px = std::clamp((worldPosition.x + GridWorldSize.x * 0.5f) / GridWorldSize.x, 0.0f, 1.0f);
  const float py = std::clamp((along + GridWorldSize.y * 0.5f) / GridWorldSize.y, 0.0f, 1.0f);
  // Scaling by count minus one maps 0 to the first node and 1 to the last; with 10 columns, 0.5
  // gives 4.5, which rounds to 4.
  const int32_t x = RoundEven(static_cast<float>(gridSize.x - 1) * px);
  const int32_t y = RoundEven(static_cast<float>(gridSize.y - 1) * py);
  return grid.At(x, y);
}

void Grid::GetNeighbours(const Node& node, std::vector<Node*>& out) { grid.Neighbours(node, AllowDiagonalMovement, out); }

}  // namespace Vantrel::Scripts::A_Star
