#include "engine/nav/Pathfinder.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Eng {

Pathfinder::Pathfinder(Scene& scene) : scene_(scene) {}

Pathfinder::~Pathfinder() = default;

Pathfinder::RequestId Pathfinder::StartPath(const Vec3& start, const Vec3& end, PathCallback onComplete,
                                            const Lifetime* owner, TagMask traversableTags, StepFilter avoid) {
  Request r;
  r.id = nextId_++;
  r.frame = Time::frameCount;
  r.start = start;
  r.end = end;
  r.tags = traversableTags;
  r.avoid = std::move(avoid);
  r.onComplete = std::move(onComplete);
  if (owner) {
    r.bound = true;
    r.owner = owner->LifeToken();
  }
  requests_.push_back(std::move(r));
  return requests_.back().id;
}

bool Pathfinder::CancelPath(RequestId id) {
  auto matches = [id](const Request& r) { return r.id == id && r.onComplete; };
  auto it = std::find_if(requests_.begin(), requests_.end(), matches);
  if (it != requests_.end()) {
    requests_.erase(it);
    return true;
  }
  // A request of the batch being answered right now (cancelled from another handler).
  auto run = std::find_if(running_.begin(), running_.end(), matches);
  if (run != running_.end()) {
    run->onComplete = nullptr;
    return true;
  }
  return false;
}

void Pathfinder::UpdateGraphs(const GraphUpdate& update) { graphWork_.push_back(GraphWork{update, nullptr}); }

void Pathfinder::AddWorkItem(std::function<void()> work) {
  if (work) graphWork_.push_back(GraphWork{std::nullopt, std::move(work)});
}

void Pathfinder::FlushGraphUpdates() {
  if (flushing_) return;  // a work item asked for a flush: the running flush covers it
  flushing_ = true;
  bool changed = false;
  // Items queued by a work item join the end of this flush.
  while (graphWorkNext_ < graphWork_.size()) {
    GraphWork item = std::move(graphWork_[graphWorkNext_++]);
    if (item.update) {
      graph_.Apply(*item.update, sampler_.get());
      changed = true;
    } else if (item.work) {
      item.work();
    }
  }
  graphWork_.clear();
  graphWorkNext_ = 0;
  // Keep the areas true to the refreshed nodes, as readers of GridNode::area expect.
  if (changed) graph_.FloodFill();
  flushing_ = false;
}

PathPtr Pathfinder::TakePath() {
  // A result nobody else holds any more is free to be filled again.
  for (PathPtr& p : pool_) {
    if (p.use_count() == 1) {
      p->Clear();
      return p;
    }
  }
  pool_.push_back(std::make_shared<Path>());
  return pool_.back();
}

void Pathfinder::Search(const Vec3& start, const Vec3& end, TagMask tags, const StepFilter& avoid, Path& out) {
  out.Clear();
  out.startPoint = start;
  out.endPoint = end;
  out.traversableTags = tags;
  if (graph_.empty()) {
    out.error = true;
    out.errorLog = "the graph has no nodes";
    return;
  }
  GridNode* from = graph_.GetNearestWalkable(start, tags);
  GridNode* to = graph_.GetNearestWalkable(end, tags);
  if (!from || !to) {
    out.error = true;
    out.errorLog = "no walkable node near the start or the end";
    return;
  }
  const bool clear = avoid && search_.Run(graph_, from->index, to->index, tags, out.nodes, &avoid);
  if (!clear && avoid) out.takesAvoidedStep = true;
  if (!clear && !search_.Run(graph_, from->index, to->index, tags, out.nodes)) {
    out.takesAvoidedStep = false;
    out.error = true;
    out.errorLog = "the end cannot be reached from the start";
    out.nodes.clear();
    return;
  }
  const auto& nodes = graph_.nodes();
  for (int i : out.nodes) out.vectorPath.push_back(nodes[i].position);
}

void Pathfinder::FindPathNow(const Vec3& start, const Vec3& end, Path& out, TagMask traversableTags,
                             const StepFilter& avoid) {
  FlushGraphUpdates();
  Search(start, end, traversableTags, avoid, out);
}

void Pathfinder::BeforeFrame(Scene&) {
  FlushGraphUpdates();
  if (requests_.empty()) return;
  // Only requests from earlier frames: one made during this frame's input waits a frame.
  running_.clear();
  size_t kept = 0;
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (requests_[i].frame < Time::frameCount) {
      running_.push_back(std::move(requests_[i]));
    } else {
      if (kept != i) requests_[kept] = std::move(requests_[i]);
      ++kept;
    }
  }
  requests_.resize(kept);

  for (size_t i = 0; i < running_.size(); ++i) {
    if (!running_[i].onComplete) continue;  // cancelled by an earlier handler
    if (running_[i].bound && running_[i].owner.expired()) continue;
    // A handler may have queued refreshes for the paths after its own.
    FlushGraphUpdates();
    PathPtr result = TakePath();
    Search(running_[i].start, running_[i].end, running_[i].tags, running_[i].avoid, *result);
    // Moved out first: the handler may start new requests, which must not disturb this one.
    PathCallback handler = std::move(running_[i].onComplete);
    running_[i].onComplete = nullptr;
    if (running_[i].bound && running_[i].owner.expired()) continue;
    handler(result);
  }
  running_.clear();
}

}  // namespace Eng
