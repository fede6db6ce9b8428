#pragma once
// A stand-alone node grid built from the scene's physics: columns along world x and rows
// along world z (three-dimensional mode) or world y (two-dimensional mode); a cell is
// walkable when no collider of UnwalkableLayer lies within NodeRadius of its centre.
// Built once, when the component is created.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "game/agent/astar/NodeGrid.h"

namespace Vantrel::Scripts::A_Star {

enum class Mode : int32_t {
  TwoDimensional = 0,   // the grid lies in the x-y plane
  ThreeDimensonal = 1,  // the grid lies in the x-z plane
};

class Grid : public Eng::Component, public NodeGrid {
 public:
  bool ShowHelperGizmos = false;
  bool OnlyDrawPath = false;
  Mode mode = Mode::ThreeDimensonal;
  bool AllowDiagonalMovement = false;
  Eng::LayerMask UnwalkableLayer = 0;
  Eng::Vec2 GridWorldSize{10.0f, 10.0f};
  float NodeRadius = 0.5f;
  float GapBetweenNodes = 0.0f;
  NodeArray grid;
  float nodeDiameter = 1.0f;
  Eng::Vec2i gridSize{0};
  std::vector<Node*> Path;
  std::vector<Node*> Target;

  NodeArray& _Grid() { return grid; }
  Eng::Vec2i GridSize() const { return gridSize; }

  void Awake() override;
  void CreateGrid();

  Node* GetNodeFromWorldPosition(const Eng::Vec3& worldPosition) override;
  void GetNeighbours(const Node& node, std::vector<Node*>& out) override;
  using NodeGrid::GetNeighbours;
  int32_t MaxSize() const override { return gridSize.x * gridSize.y; }
  void SetPath(std::vector<Node*> path) override { Path = std::move(path); }

 private:
  bool Blocked(const Eng::Vec3& point) const;
};

}  // namespace Vantrel::Scripts::A_Star
