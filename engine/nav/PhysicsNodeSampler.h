#pragma once
#include "engine/nav/GridGraph.h"

namespace Eng {

class PhysicsWorld;

// Reads cells from the physics world: a ground ray from above, then an obstacle sphere.
class PhysicsNodeSampler : public NodeSampler {
 public:
  explicit PhysicsNodeSampler(const PhysicsWorld& world) : world_(world) {}
  NodeSample Sample(const Vec3& cellCentre, const GridGraphSettings& settings) const override;

 private:
  const PhysicsWorld& world_;
};

}  // namespace Eng
