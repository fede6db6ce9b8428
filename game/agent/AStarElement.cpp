/*
 * Lays a navigation grid over a built board, then edits and searches it as pieces move. The class
 * keeps no graph state: the graph belongs to the scene's path finder service, fetched anew for
 * each operation. ScanBoard has to come first, because edits and look-ups work on the nodes the
 * scan creates. Edits go from a world position to its nearest node, write the node, then have the
 * surrounding area refreshed. Look-ups step from a node to its neighbour and give either a pointer
 * that may be null or a position that falls back to the zero vector.
 */
#include "game/agent/AStarElement.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/board/BoardLayers.h"
#include "game/agent/PushRules.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"

namespace Vantrel::Scripts::A_Star {

namespace {
std::string Flag(bool b) { return b ? "True" : "False"; }
std::string Text(const Eng::Vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}
}  // namespace

Eng::Pathfinder& AStarElement::pathfinder() const { return scene().Service<Eng::Pathfinder>(); }

// Nodes are square and sized by the x pitch, so rows line up only while both pitches match. With
// the default height step of 0.5 the climb limit is 0.6, which lets one step through but not two
// (1.0).
Eng::GridGraphSettings AStarElement::SettingsFor(const Elements::GridElements& grid, float heightStep) {
  Eng::GridGraphSettings s;
  Board::GridFrame f = grid.Frame();
  // A ring of water cells round the board: the cell beyond a block on the edge is a node
  // too (never walkable), so a block can be pushed off the board into the water.
  s.width = std::max(grid.mapWidth, 1) + 2;
  s.depth = std::max(grid.mapHeight, 1) + 2;
  s.nodeSize = f.pitchX();
  // The extra ring is symmetric and leaves the centre alone: a board 6 wide gives width 8, and (8
  // - 3) * 0.5 = 2.5 pitches from the first tile is the middle of columns 0 to 5.
  s.center = f.leftBottom + Eng::Vec3((s.width - 3) * 0.5f * f.pitchX(), 0.0f, (s.depth - 3) * 0.5f * f.pitchY());
  s.neighbours = Eng::NeighbourMode::Four;
  // One height step can be climbed, two cannot.
  s.maxClimb = heightStep * 1.2f;
  s.groundMask = Board::kNavGroundMask;
  s.obstacleMask = Board::kNavObstacleMask;
  s.rayHeight = 30.0f;
  s.rayLength = 60.0f;
  // Small enough not to reach a neighbouring cell's block across the gap between tiles.
  s.collisionRadius = std::min(0.4f, f.tileSize * 0.4f);
  s.collisionHeight = 0.5f;
  return s;
}

// The tags are written after the scan, since GetNearest has to return nodes of the new graph.
void AStarElement::ScanBoard(const Elements::GridElements& grid, float heightStep) {
  Eng::Pathfinder& nav = pathfinder();
  nav.Scan(SettingsFor(grid, heightStep));
  // The target is closed to blocks as a no-push cell is: a block left on it would take the
  // level's goal away.
  for (const auto& ref : grid.allGrids)
    if (const Elements::GridTile* tile = ref.Get(); tile && tile->gridType == EnumRelated::GridType::Target)
      if (Eng::GridNode* node = nav.GetNearest(tile->transform().position())) node->tag = kNoPushTag;
}

// The result tells on which side of endPos the start lies, not the way from start to end: start x
// 3 and end x 1 give dx 2, hence Right. Without column the larger difference wins and a tie goes
// to the z axis. Equal positions give None.
Direction AStarElement::GetDirection(const Eng::Vec3& startPos, const Eng::Vec3& endPos, bool column) const {
  float dx = startPos.x - endPos.x;
  float dz = startPos.z - endPos.z;
  if (!column) {
    if (std::fabs(dx) > std::fabs(dz)) return dx > 0 ? Direction::Right : Direction::Left;
    if (dz < 0) return Direction::Down;
    if (dz > 0) return Direction::Up;
    return Direction::None;
  }
  // In column mode the points must share a line to within 0.5, so a diagonal such as dx 2, dz 2
  // ends as None.
  if (std::fabs(dx) < 0.5f) {
    if (dz < 0) return Direction::Down;
    if (dz > 0) return Direction::Up;
  }
  // A small dx gets this far only when dz is exactly 0, so even dx 0.3 still yields Right.
  if (std::fabs(dz) < 0.5f) {
    if (dx > 0) return Direction::Right;
    if (dx < 0) return Direction::Left;
    return Direction::None;
  }
  return Direction::None;
}

// The node takes the collider's whole position, height included, before the area refresh is
// requested. If no node is found, the refresh still goes ahead.
void AStarElement::UpdateGraph(Eng::Collider* _collider, bool isWalkable) {
  if (!_collider) return;
  Eng::Pathfinder& nav = pathfinder();
  Eng::GridNode* node = nav.GetNearest(_collider->transform().position());
  if (node) {
    node->walkable = isWalkable;
    node->position = _collider->transform().position();
  }
  Eng::Bounds area = _collider->bounds();
  if (node) Eng::Log::Info(std::to_string(node->index) + "count" + Flag(node->walkable));
  nav.UpdateGraphs(area);
}

// Null entries are skipped, and each collider refreshes its own bounds in turn rather than one
// combined area.
void AStarElement::UpdateAllGraph(const std::vector<Eng::Collider*>& colliders, bool isWalkable) {
  Eng::Pathfinder& nav = pathfinder();
  for (Eng::Collider* c : colliders) {
    if (!c) continue;
    if (Eng::GridNode* node = nav.GetNearest(c->transform().position())) {
      node->walkable = isWalkable;
      node->position = c->transform().position();
    }
    nav.UpdateGraphs(c->bounds());
  }
}

// The node is chosen by _currentPos but then takes the object's position, so the two should belong
// to the same cell. Without an object only the walkable flag changes and no area is refreshed.
void AStarElement::UnlockGrid(const Eng::Vec3& _currentPos, Eng::SceneObject* selectObj) {
  Eng::Pathfinder& nav = pathfinder();
  Eng::GridNode* node = nav.GetNearest(_currentPos);
  if (node) node->walkable = true;
  if (!selectObj) return;
  Eng::Collider* c = selectObj->GetComponent<Eng::Collider>();
  if (node) node->position = selectObj->transform().position();
  if (c) nav.UpdateGraphs(c->bounds());
}

void AStarElement::UpgradeGridAfterMove(const Eng::Vec3& _currentPos, const Eng::Vec3& targetPos) {
  Eng::Log::Info(Text(_currentPos) + "grid" + Text(targetPos));
  Eng::Pathfinder* nav = &pathfinder();
  // Both positions are copied into the work item, so it does not depend on the caller's
  // references. Nodes are looked up inside it, as pointers taken now could be stale by then.
  // Walkability is only logged here; FloodFill renews the connectivity.
  nav->AddWorkItem([nav, _currentPos, targetPos] {
    Eng::GridNode* a = nav->GetNearest(_currentPos);
    Eng::GridNode* b = nav->GetNearest(targetPos);
    Eng::Log::Info(Flag(a && a->walkable) + "UpgradeGridAfterMove" + Flag(b && b->walkable));
    nav->FloodFill();
  });
}

Eng::GridNode* AStarElement::GetPositionNode(const Eng::Vec3& _target) { return pathfinder().GetNearest(_target); }

// A zero result can mean "no node" as well as a node at the origin; callers that must tell them
// apart need GetPositionNode.
Eng::Vec3 AStarElement::GetNodePos(const Eng::Vec3& _target) {
  Eng::GridNode* n = GetPositionNode(_target);
  return n ? n->position : Eng::Vec3(0.0f);
}

Eng::GridNode* AStarElement::Neighbour(const Eng::Vec3& target, int dx, int dz) {
  Eng::GridNode* n = GetPositionNode(target);
  if (!n) return nullptr;
  return pathfinder().graph().GetNode(n->x + dx, n->z + dz);
}

// Stepping through x and z instead of adding to the index keeps a move past the end of a row from
// wrapping into the next one.
Eng::Vec3 AStarElement::NeighbourPos(int index, int dx, int dz) {
  Eng::GridGraph& g = pathfinder().graph();
  if (g.empty() || index < 0 || index >= static_cast<int>(g.nodes().size())) return Eng::Vec3(0.0f);
  const Eng::GridNode& n = g.nodes()[static_cast<size_t>(index)];
  Eng::GridNode* other = g.GetNode(n.x + dx, n.z + dz);
  return other ? other->position : Eng::Vec3(0.0f);
}

Eng::GridNode* AStarElement::FindForwardNode(const Eng::Vec3& t) { return Neighbour(t, 0, 1); }
Eng::GridNode* AStarElement::FindBackwardNode(const Eng::Vec3& t) { return Neighbour(t, 0, -1); }
Eng::GridNode* AStarElement::FindLeftNode(const Eng::Vec3& t) { return Neighbour(t, -1, 0); }
Eng::GridNode* AStarElement::FindRightNode(const Eng::Vec3& t) { return Neighbour(t, 1, 0); }

// The position look-ups go through the node's index, so they share the range checks in
// NeighbourPos.
Eng::Vec3 AStarElement::FindForwardNodePos(const Eng::Vec3& t) {
  Eng::GridNode* n = GetPositionNode(t);
  return n ? GetForwardNodePos(n->index) : Eng::Vec3(0.0f);
}
Eng::Vec3 AStarElement::FindBackwardNodePos(const Eng::Vec3& t) {
  Eng::GridNode* n = GetPositionNode(t);
  return n ? GetBackwardNode(n->index) : Eng::Vec3(0.0f);
}
Eng::Vec3 AStarElement::FindLeftNodePos(const Eng::Vec3& t) {
  Eng::GridNode* n = GetPositionNode(t);
  return n ? GetLeftNode(n->index) : Eng::Vec3(0.0f);
}
Eng::Vec3 AStarElement::FindRightNodePos(const Eng::Vec3& t) {
  Eng::GridNode* n = GetPositionNode(t);
  return n ? GetRightNode(n->index) : Eng::Vec3(0.0f);
}

Eng::Vec3 AStarElement::GetForwardNodePos(int i) { return NeighbourPos(i, 0, 1); }
Eng::Vec3 AStarElement::GetBackwardNode(int i) { return NeighbourPos(i, 0, -1); }
// The result is settled by the first line; the second look-up only feeds the log.
Eng::Vec3 AStarElement::GetLeftNode(int i) {
  Eng::Vec3 p = NeighbourPos(i, -1, 0);
  Eng::GridGraph& g = pathfinder().graph();
  if (!g.empty() && i >= 0 && i < static_cast<int>(g.nodes().size())) {
    const Eng::GridNode& n = g.nodes()[static_cast<size_t>(i)];
    if (const Eng::GridNode* left = g.GetNode(n.x - 1, n.z))
      Eng::Log::Info(Flag(left->walkable) + "leftNode" + Text(left->position));
  }
  return p;
}
Eng::Vec3 AStarElement::GetRightNode(int i) { return NeighbourPos(i, 1, 0); }

}  // namespace Vantrel::Scripts::A_Star
