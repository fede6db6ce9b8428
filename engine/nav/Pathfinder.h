#pragma once
// The scene's path finder: one grid graph, queued path requests answered in a later frame,
// and queued graph refreshes and work items applied before the next search.
//
//   auto& nav = scene.Service<Pathfinder>();
//   nav.Scan(settings);                                   // from physics
//   nav.StartPath(from, to, [](const PathPtr& p) {...}, this);
//   nav.UpdateGraphs(collider.bounds());                  // re-read an area
//   nav.AddWorkItem([&] { nav.FloodFill(); });
//
// Everything runs on the main thread. Requests made in a frame are searched at the start
// of the next one (BeforeFrame), so a completion handler never runs inside the call that
// asked for it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/GridSearch.h"
#include "engine/nav/Path.h"

namespace Eng {

class Scene;

class Pathfinder : public SceneService {
 public:
  using PathCallback = std::function<void(const PathPtr&)>;
  using RequestId = uint64_t;

  explicit Pathfinder(Scene& scene);
  ~Pathfinder() override;

  GridGraph& graph() { return graph_; }
  const GridGraph& graph() const { return graph_; }

  // Builds the graph from the settings and reads every node from the scene's physics
  // (or from the sampler set with SetSampler). Refreshes and work items queued before it
  // run first, on the old graph: the new one is read from the scene as it is now.
  void Scan(const GridGraphSettings& settings);
  void Scan() { Scan(graph_.settings()); }
  // Where scans and refreshes read the scene. Null: refreshes only apply forced values.
  void SetSampler(std::shared_ptr<NodeSampler> sampler) { sampler_ = std::move(sampler); }
  const NodeSampler* sampler() const { return sampler_.get(); }

  // Asks for a path. The handler runs once, in a later frame, unless the request is
  // cancelled or `owner` has been destroyed by then (the request is then dropped quietly).
  // With `avoid`, the path is a route that takes none of the steps it names whenever such a
  // route exists, however much longer; only when none does is it the shortest route
  // (Path::takesAvoidedStep). The filter is asked when the search runs, about the graph as
  // it stands then.
  RequestId StartPath(const Vec3& start, const Vec3& end, PathCallback onComplete,
                      const Lifetime* owner = nullptr, TagMask traversableTags = kAllTags, StepFilter avoid = {});
  // The handler of a pending request will not run. False if it was not pending.
  bool CancelPath(RequestId id);
  size_t pendingPathCount() const { return requests_.size(); }

  // Searches at once, after applying the queued refreshes and work items. For tools,
  // tests and benchmarks; the game asks through StartPath.
  void FindPathNow(const Vec3& start, const Vec3& end, Path& out, TagMask traversableTags = kAllTags,
                   const StepFilter& avoid = {});

  // Queued; applied in submission order, together with work items, before the next search.
  void UpdateGraphs(const GraphUpdate& update);
  void UpdateGraphs(const Bounds& bounds) { UpdateGraphs(GraphUpdate::Rescan(bounds)); }
  // A one-time step run where no search is under way, before the next search.
  void AddWorkItem(std::function<void()> work);
  // Applies every queued refresh and work item now.
  void FlushGraphUpdates();
  size_t pendingGraphUpdateCount() const { return graphWork_.size() - graphWorkNext_; }

  // Connectivity refresh: numbers the connected walkable regions (GridNode::area).
  void FloodFill() { graph_.FloodFill(); }

  // Node queries on the graph as it stands (queued refreshes not yet applied).
  GridNode* GetNearest(const Vec3& point) { return graph_.GetNearest(point); }
  GridNode* GetNearestWalkable(const Vec3& point, TagMask traversableTags = kAllTags) {
    return graph_.GetNearestWalkable(point, traversableTags);
  }

  void BeforeFrame(Scene& scene) override;
  int Order() const override { return 100; }  // after input has queued this frame's taps

 private:
  struct Request {
    RequestId id = 0;
    int64_t frame = 0;
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    TagMask tags = kAllTags;
    StepFilter avoid;
    PathCallback onComplete;
    bool bound = false;
    std::weak_ptr<void> owner;
  };
  struct GraphWork {
    std::optional<GraphUpdate> update;
    std::function<void()> work;
  };

  PathPtr TakePath();
  void Search(const Vec3& start, const Vec3& end, TagMask tags, const StepFilter& avoid, Path& out);

  Scene& scene_;
  GridGraph graph_;
  GridSearch search_;
  std::shared_ptr<NodeSampler> sampler_;
  std::vector<Request> requests_;
  std::vector<Request> running_;
  std::vector<GraphWork> graphWork_;
  size_t graphWorkNext_ = 0;
  bool flushing_ = false;
  std::vector<PathPtr> pool_;
  RequestId nextId_ = 1;
};

}  // namespace Eng
