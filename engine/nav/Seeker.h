#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/Pathfinder.h"

namespace Eng {

// The per-agent path requester: put it on the walker's object and ask through it. Its
// requests die with it (or with the handler's owner), so a level torn down while a path is
// pending gets no call.
class Seeker : public Component {
 public:
  TagMask traversableTags = kAllTags;

  // `owner`, when given, must also be alive for the handler to run. `avoid` as for
  // Pathfinder::StartPath.
  void StartPath(const Vec3& start, const Vec3& end, Pathfinder::PathCallback onComplete,
                 const Lifetime* owner = nullptr, StepFilter avoid = {});
  // True when none of this seeker's requests is pending.
  bool IsDone() const { return pending_.empty(); }
  // Drops every pending request of this seeker; their handlers do not run.
  void CancelCurrentPathRequest();

  void OnDestroy() override;

 private:
  Pathfinder* FindPathfinder() const;  // null when the scene never made one
  std::vector<Pathfinder::RequestId> pending_;
};

}  // namespace Eng
