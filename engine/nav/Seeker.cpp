#include "engine/nav/Seeker.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace Eng {

Pathfinder* Seeker::FindPathfinder() const { return scene().FindService<Pathfinder>(); }

void Seeker::StartPath(const Vec3& start, const Vec3& end, Pathfinder::PathCallback onComplete,
                       const Lifetime* owner, StepFilter avoid) {
  Pathfinder* nav = &scene().Service<Pathfinder>();
  const bool bound = owner != nullptr;
  std::weak_ptr<void> ownerToken = bound ? owner->LifeToken() : std::weak_ptr<void>{};
  // The id is only known once the request is queued; the handler looks it up by slot.
  auto id = std::make_shared<Pathfinder::RequestId>(0);
  *id = nav->StartPath(
      start, end,
      [this, id, bound, ownerToken, handler = std::move(onComplete)](const PathPtr& path) {
        // The pathfinder only calls this while the seeker is alive (it owns the request).
        pending_.erase(std::remove(pending_.begin(), pending_.end(), *id), pending_.end());
        if (bound && ownerToken.expired()) return;
        if (handler) handler(path);
      },
      this, traversableTags, std::move(avoid));
  pending_.push_back(*id);
}

void Seeker::CancelCurrentPathRequest() {
  Pathfinder* nav = FindPathfinder();
  for (Pathfinder::RequestId id : pending_) {
    if (nav) nav->CancelPath(id);
  }
  pending_.clear();
}

void Seeker::OnDestroy() { CancelCurrentPathRequest(); }

}  // namespace Eng
