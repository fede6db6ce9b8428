#pragma once
// A* over a grid of nodes (the board's grid controller or a stand-alone grid on the same
// object). A search runs within one frame and its result is delivered to the request
// manager in the next.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/agent/astar/Heap.h"
#include "game/agent/astar/Node.h"
#include "game/agent/astar/NodeGrid.h"

namespace Vantrel::Scripts::A_Star {

class PathRequestManager;

class PathFinding : public Eng::Component {
 public:
  Eng::Ref<PathRequestManager> RequestManager;

  void Awake() override;

  // The node grid given with SetGrid, else the first on this object, or null.
  NodeGrid* grid();
  // Uses `g` (owned by `owner`, whose end empties it) instead of the one on this object.
  void SetGrid(NodeGrid* g, const Eng::Lifetime* owner);

  void StartFindPath(const Eng::Vec3& StartPos, const Eng::Vec3& TargetPos);
  Eng::Routine FindPath(Eng::Vec3 startPos, Eng::Vec3 endPos);

  // The search itself, without the frame's wait or the delivery: fills `waypoints` and
  // returns whether a path was found.
  bool Search(const Eng::Vec3& startPos, const Eng::Vec3& endPos, std::vector<Eng::Vec3>& waypoints);

  // The first walkable node met breadth first from a blocked node's neighbours, in
  // neighbour order; null when no walkable node can be reached.
  Node* FindNearestNode(Node* endNode);
  std::vector<Eng::Vec3> RetracePath(Node* startNode, Node* endNode);
  static std::vector<Eng::Vec3> SimplifyPath(const std::vector<Node*>& Path);
  static int32_t GetDistance(const Node& NodeA, const Node& NodeB);

 private:
  NodeGrid* grid_ = nullptr;
  std::weak_ptr<void> gridLife_;
  std::vector<Node*> neighbours_;
  // Kept between searches: the open set's array, and the number of the last search.
  Heap<Node> open_{0};
  uint32_t search_ = 0;
};

}  // namespace Vantrel::Scripts::A_Star
