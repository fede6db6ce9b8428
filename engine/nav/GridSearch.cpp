/*
 * Run expands nodes in order of distance walked plus straight-line distance to the goal, using
 * Push and Pop to keep the cheapest entry at the heap's front. Per-node arrays persist between
 * calls, and a run stamp tells current values from leftovers. One instance therefore serves one
 * search at a time.
 */
#include "engine/nav/GridSearch.h"

#include <algorithm>

namespace Eng {

void GridSearch::Push(const Entry& e) {
  heap_.push_back(e);
  size_t i = heap_.size() - 1;
  while (i > 0) {
    const size_t parent = (i - 1) / 2;
    if (!Before(heap_[i], heap_[parent])) break;
    std::swap(heap_[i], heap_[parent]);
    i = parent;
  }
}

// Needs a non-empty heap. The last entry replaces the root, then sinks below whichever child comes
// first.
GridSearch::Entry GridSearch::Pop() {
  const Entry top = heap_.front();
  heap_.front() = heap_.back();
  heap_.pop_back();
  size_t i = 0;
  const size_t n = heap_.size();
  for (;;) {
    const size_t l = 2 * i + 1;
    const size_t r = l + 1;
    size_t m = i;
    if (l < n && Before(heap_[l], heap_[m])) m = l;
    if (r < n && Before(heap_[r], heap_[m])) m = r;
    if (m == i) break;
    std::swap(heap_[i], heap_[m]);
    i = m;
  }
  return top;
}

bool GridSearch::Run(const GridGraph& graph, int start, int goal, TagMask traversableTags,
                     std::vector<int>& nodesOut, const StepFilter* shut) {
  nodesOut.clear();
  visited_ = 0;
  const auto& nodes = graph.nodes();
  const size_t count = nodes.size();
  if (start < 0 || goal < 0 || static_cast<size_t>(start) >= count || static_cast<size_t>(goal) >= count) return false;
  // Only a changed node count resets the arrays; otherwise raising the stamp invalidates them
  // without a clear.
  if (g_.size() != count) {
    g_.assign(count, 0.0f);
    parent_.assign(count, -1);
    seen_.assign(count, 0);
    closed_.assign(count, 0);
    stamp_ = 0;
  }
  if (++stamp_ == 0) {  // wrapped: old stamps could read as current
    std::fill(seen_.begin(), seen_.end(), 0u);
    std::fill(closed_.begin(), closed_.end(), 0u);
    stamp_ = 1;
  }
  heap_.clear();

  const Vec3 goalPos = nodes[goal].position;
  g_[start] = 0.0f;
  parent_[start] = -1;
  seen_[start] = stamp_;
  const float h0 = glm::distance(nodes[start].position, goalPos);
  Push({h0, h0, start});

  int neighbours[8];
  bool found = false;
  while (!heap_.empty()) {
    const Entry e = Pop();
    if (closed_[e.node] == stamp_) continue;  // a stale entry left behind by a cheaper one
    // Closing is final: steps cost straight-line distance, so the estimate never drops by more
    // than a step costs.
    closed_[e.node] = stamp_;
    ++visited_;
    if (e.node == goal) {
      found = true;
      break;
    }
    const GridNode& cur = nodes[e.node];
    const int n = graph.Neighbours(cur, traversableTags, neighbours);
    for (int k = 0; k < n; ++k) {
      const int nb = neighbours[k];
      if (closed_[nb] == stamp_) continue;
      if (shut && (*shut)(cur, nodes[nb])) continue;
      const float g = g_[e.node] + glm::distance(cur.position, nodes[nb].position);
      // Ties keep the first parent. If a node queued at g 3 is reached again at 2.5, a second
      // entry is pushed; the older one pops later and is skipped.
      if (seen_[nb] == stamp_ && g >= g_[nb]) continue;
      seen_[nb] = stamp_;
      g_[nb] = g;
      parent_[nb] = e.node;
      const float h = glm::distance(nodes[nb].position, goalPos);
      Push({g + h, h, nb});
    }
  }
  if (!found) return false;
  // The start's parent of -1 ends this walk, which collects the route goal first.
  for (int at = goal; at != -1; at = parent_[at]) nodesOut.push_back(at);
  std::reverse(nodesOut.begin(), nodesOut.end());
  return true;
}

}  // namespace Eng
