#pragma once
// The one way the board reads and changes the navigation graph: walkability edits with an
// area refresh, the connectivity refresh after a part of the board moved, nearest-node
// queries and the look-ups a block uses to decide whether it can be pushed. It also sets
// the graph up over a newly built board (ScanBoard).
#include <cmath>
#include <vector>

#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "framework/Framework.h"
#include "game/board/GridEnums.h"

namespace Vantrel::Scripts::Elements {
class GridElements;
}

namespace Vantrel::Scripts::A_Star {

using EnumRelated::Direction;

class AStarElement : public GameElement {
 public:
  // The graph's settings for a board: one node per cell (node size = tile pitch), ground on
  // the tile layers, blocks at rest and raised spikes as obstacles, one height step of climb.
  static Eng::GridGraphSettings SettingsFor(const Elements::GridElements& grid, float heightStep = 0.5f);
  // Scans the path finder's graph over the board.
  void ScanBoard(const Elements::GridElements& grid, float heightStep = 0.5f);

  Direction GetDirection(const Eng::Vec3& startPos, const Eng::Vec3& endPos, bool column) const;
  // Strictly within the tolerance. A difference that equals it up to float rounding (1.8 - 1.0
  // against 0.8) counts as reaching it, as the numbers a designer wrote say.
  static bool IsApproximately(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance - 1e-5f; }

  void UpdateGraph(Eng::Collider* _collider, bool isWalkable);
  void UpdateAllGraph(const std::vector<Eng::Collider*>& colliders, bool isWalkable);
  void UnlockGrid(const Eng::Vec3& _currentPos, Eng::SceneObject* selectObj);
  void UpgradeGridAfterMove(const Eng::Vec3& _currentPos, const Eng::Vec3& targetPos);

  Eng::GridNode* GetPositionNode(const Eng::Vec3& _target);
  Eng::Vec3 GetNodePos(const Eng::Vec3& _target);
  Eng::GridNode* FindForwardNode(const Eng::Vec3& _target);
  Eng::GridNode* FindBackwardNode(const Eng::Vec3& _target);
  Eng::GridNode* FindLeftNode(const Eng::Vec3& _target);
  Eng::GridNode* FindRightNode(const Eng::Vec3& _target);
  Eng::Vec3 FindForwardNodePos(const Eng::Vec3& _target);
  Eng::Vec3 FindBackwardNodePos(const Eng::Vec3& _target);
  Eng::Vec3 FindLeftNodePos(const Eng::Vec3& _target);
  Eng::Vec3 FindRightNodePos(const Eng::Vec3& _target);
  Eng::Vec3 GetForwardNodePos(int currentNodeIndex);
  Eng::Vec3 GetBackwardNode(int currentNodeIndex);
  Eng::Vec3 GetLeftNode(int currentNodeIndex);
  Eng::Vec3 GetRightNode(int currentNodeIndex);

  Eng::Pathfinder& pathfinder() const;

 private:
  Eng::GridNode* Neighbour(const Eng::Vec3& target, int dx, int dz);
  Eng::Vec3 NeighbourPos(int index, int dx, int dz);
};

}  // namespace Vantrel::Scripts::A_Star
