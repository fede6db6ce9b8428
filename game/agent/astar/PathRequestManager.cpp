#include "game/agent/astar/PathRequestManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/agent/astar/PathFinding.h"

namespace Vantrel::Scripts::A_Star {

void PathRequestManager::Awake() {
  pathfinding = gameObject().GetComponent<PathFinding>();
  Instance = this;
}

void PathRequestManager::RequestPath(const Eng::Vec3& PathStart, const Eng::Vec3& PathEnd, PathCallback CallBack) {
  PathRequestQueue.emplace_back(PathStart, PathEnd, std::move(CallBack));
  TryProcessNext();
}

void PathRequestManager::TryProcessNext() {
  if (!isProcessingPath && !PathRequestQueue.empty()) {
    CurrentPathRequest = std::move(PathRequestQueue.front());
    PathRequestQueue.pop_front();
    isProcessingPath = true;
    if (!pathfinding) pathfinding = gameObject().GetComponent<PathFinding>();
    PathFinding* finder = pathfinding.Get();
    if (!finder) {
      // Without a search component nothing would ever answer: fail at once.
      FinishedProcessingPath({}, false);
      return;
    }
    finder->StartFindPath(CurrentPathRequest.PathStart, CurrentPathRequest.PathEnd);
  } else if (PathRequestQueue.empty()) {
    Eng::Log::Info("PathRequestQueue.Count = 0");
  }
}

void PathRequestManager::FinishedProcessingPath(const std::vector<Eng::Vec3>& Path, bool Success) {
  // The callback may queue a new request; it waits until this one is closed below.
  PathCallback callback = CurrentPathRequest.Callback;
  if (callback) callback(Path, Success);
  isProcessingPath = false;
  TryProcessNext();
}

}  // namespace Vantrel::Scripts::A_Star
