#pragma once
// The tile-grid path finder's request queue: requests are served one at a time, in the
// order received; each answer goes to the request's callback with the waypoints and
// whether a path was found.
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantrel::Scripts::A_Star {

class PathFinding;

using PathCallback = std::function<void(const std::vector<Eng::Vec3>& path, bool success)>;

struct PathRequest {
  PathRequest() = default;
  PathRequest(const Eng::Vec3& start, const Eng::Vec3& end, PathCallback callback)
      : PathStart(start), PathEnd(end), Callback(std::move(callback)) {}
  Eng::Vec3 PathStart{0.0f};
  Eng::Vec3 PathEnd{0.0f};
  PathCallback Callback;
};

class PathRequestManager : public Eng::Component {
 public:
  std::deque<PathRequest> PathRequestQueue;
  PathRequest CurrentPathRequest;
  Eng::Ref<PathFinding> pathfinding;
  bool isProcessingPath = false;

  // The manager made last; empty once it is destroyed.
  static inline Eng::Ref<PathRequestManager> Instance;

  void Awake() override;

  void RequestPath(const Eng::Vec3& PathStart, const Eng::Vec3& PathEnd, PathCallback CallBack);
  void TryProcessNext();
  void FinishedProcessingPath(const std::vector<Eng::Vec3>& Path, bool Success);
};

}  // namespace Vantrel::Scripts::A_Star
