#pragma once
// A* over a GridGraph with a binary heap. The buffers are kept between searches and sized
// to the graph, so a search in steady state allocates nothing.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/nav/GridGraph.h"

namespace Eng {

// A step from one node to a neighbour that a search must not take.
using StepFilter = std::function<bool(const GridNode& from, const GridNode& to)>;

class GridSearch {
 public:
  // Fills `nodesOut` with node-array entries from start to goal; false when the goal cannot
  // be reached from the start under the tag mask (and without the steps `shut` names, when
  // given). Start and goal must be valid entries.
  bool Run(const GridGraph& graph, int start, int goal, TagMask traversableTags, std::vector<int>& nodesOut,
           const StepFilter* shut = nullptr);

  int lastVisited() const { return visited_; }  // nodes closed by the last run

 private:
  struct Entry {
    float f;
    float h;
    int node;
  };
  static bool Before(const Entry& a, const Entry& b) { return a.f < b.f || (a.f == b.f && a.h < b.h); }
  void Push(const Entry& e);
  Entry Pop();

  std::vector<float> g_;
  std::vector<int> parent_;
  std::vector<uint32_t> seen_;    // == stamp_: g_ and parent_ are from this run
  std::vector<uint32_t> closed_;  // == stamp_: closed in this run
  std::vector<Entry> heap_;
  uint32_t stamp_ = 0;
  int visited_ = 0;
};

}  // namespace Eng
