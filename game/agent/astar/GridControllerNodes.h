#pragma once
// The tile-grid path finder's nodes over the board's grid controller on the same object:
// every cell of the controller's map gets a Node with the cell's walkability from the
// controller's scan, its world position (CoordToPosition) and its coordinate. The nodes are
// made from the scan when first asked for, and again after Rebuild().
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/agent/astar/NodeGrid.h"
#include "game/board/GridController.h"

namespace Vantrel::Scripts::A_Star {

class GridControllerNodes : public Eng::Component, public NodeGrid {
 public:
  Eng::Ref<ControllerRelated::GridController> controller;
  NodeArray grid;
  std::vector<Node*> Path;

  void Awake() override;
  // Runs the controller's scan when it has not run yet, then makes the nodes from it.
  void Rebuild();

  Node* GetNodeFromWorldPosition(const Eng::Vec3& worldPosition) override;
  void GetNeighbours(const Node& node, std::vector<Node*>& out) override;
  using NodeGrid::GetNeighbours;
  int32_t MaxSize() const override;
  void SetPath(std::vector<Node*> path) override;

 private:
  void EnsureBuilt();
};

}  // namespace Vantrel::Scripts::A_Star
