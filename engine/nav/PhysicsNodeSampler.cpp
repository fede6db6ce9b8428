#include "engine/nav/PhysicsNodeSampler.h"

#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"

namespace Eng {

NodeSample PhysicsNodeSampler::Sample(const Vec3& cellCentre, const GridGraphSettings& settings) const {
  NodeSample s;
  const Vec3 from = cellCentre + Vec3(0.0f, settings.rayHeight, 0.0f);
  RaycastHit hit;
  if (!world_.Raycast(from, Vec3(0.0f, -1.0f, 0.0f), hit, settings.rayLength, settings.groundMask,
                      TriggerQuery::Ignore)) {
    return s;
  }
  s.hasGround = true;
  s.groundPoint = hit.point;
  if (settings.obstacleMask != 0) {
    const Vec3 probe = hit.point + Vec3(0.0f, settings.collisionHeight, 0.0f);
    s.obstructed = world_.CheckSphere(probe, settings.collisionRadius, settings.obstacleMask, TriggerQuery::Ignore);
  }
  return s;
}

// Kept beside the physics sampler so that a graph built by hand links without physics.
void Pathfinder::Scan(const GridGraphSettings& settings) {
  // What was asked before the scan is done first: a refresh of the board as it was must not
  // land on the board read afresh (a cell shut for a part that has since gone would stay shut).
  FlushGraphUpdates();
  if (!sampler_) sampler_ = std::make_shared<PhysicsNodeSampler>(scene_.Service<PhysicsWorld>());
  graph_.Scan(settings, *sampler_);
}

}  // namespace Eng
