/*
 * Walks an object along waypoints it requests from the shared path manager. FindPath queues the
 * request, OnPathFound takes the answer and starts FollowPath, and that routine moves and turns
 * the object each frame until the last waypoint is reached. The path and targetIndex members are
 * shared with the running routine, so a new path may only be stored once the old routine is
 * stopped.
 */
#include "game/agent/astar/Unit.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/agent/astar/PathRequestManager.h"

namespace Vantrel::Scripts::A_Star {

namespace {
bool Reached(const Eng::Vec3& a, const Eng::Vec3& b) {
  const Eng::Vec3 d = a - b;
  // Compares squared lengths, so the limit is a distance of 0.00001 units.
  return glm::dot(d, d) < 1e-10f;
}
bool NonZero(const Eng::Vec3& v) { return glm::dot(v, v) > 0.0f; }
}  // namespace

void Unit::FindPath() {
  PathRequestManager* manager = PathRequestManager::Instance.Get();
  if (!manager) return;
  // The answer can come frames later, so the callback holds a reference it can test instead of a
  // bare pointer to this unit.
  Eng::Ref<Unit> self(this);
  manager->RequestPath(transform().position(), TargetPosition,
                       [self](const std::vector<Eng::Vec3>& p, bool ok) {
                         if (Unit* u = self.Get()) u->OnPathFound(p, ok);
                       });
}

void Unit::OnPathFound(const std::vector<Eng::Vec3>& newPath, bool pathSuccessful) {
  // A failed or empty answer leaves a walk in progress untouched. It also guarantees FollowPath a
  // first waypoint to read.
  if (!pathSuccessful || newPath.empty()) return;
  StopFollowingPath();
  path = newPath;
  followCo = StartRoutine(FollowPath());
}

Eng::Routine Unit::FollowPath() {
  Eng::Vec3 current = path[0];
  Eng::Vec3 direction = current - transform().position();
  targetIndex = 0;
  std::ostringstream line;
  line << "path length" << path.size();
  Eng::Log::Info(line.str());
  if (Eng::Animator* a = playerAnimator.Get()) {
    a->ResetTrigger("idle");
    a->SetBool("walk", true);
  }
  while (true) {
    // Arrival is tested before moving, so the step that ends a leg is noticed on the next frame.
    if (Reached(transform().position(), current)) {
      if (NonZero(direction)) transform().SetRotation(Eng::Math::LookRotation(direction));
      ++targetIndex;
      if (targetIndex >= static_cast<int32_t>(path.size())) {
        if (Eng::Animator* a = playerAnimator.Get()) {
          a->SetBool("walk", false);
          a->SetTrigger("idle");
        }
        if (ApplicationGame* app = App()) {
          NotificationParam p;
          p.vector2IntData->push_back(targetCoord);
          app->Notify(Notification::PathComplete, &p);
        }
        co_return;
      }
      current = path[static_cast<size_t>(targetIndex)];
      // Set once per leg, so the facing aimed for stays fixed while the unit walks it.
      direction = current - transform().position();
    }
    transform().SetPosition(Eng::Math::MoveTowards(transform().position(), current, Speed * Eng::Time::deltaTime));
    if (NonZero(direction))
      transform().SetRotation(Eng::Math::Slerp(transform().rotation(), Eng::Math::LookRotation(direction),
                                               RotationSpeed * Eng::Time::deltaTime));
    co_await Eng::NextFrame{};
  }
}

void Unit::StopFollowingPath() {
  if (followCo) StopRoutine(followCo);
}

}  // namespace Vantrel::Scripts::A_Star
