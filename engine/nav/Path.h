#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/GridGraph.h"

namespace Eng {

// The result of one path request. Results are recycled by the pathfinder once nobody holds
// the shared pointer any more, so keeping the pointer is what keeps a result.
struct Path {
  bool error = false;
  std::string errorLog;
  Vec3 startPoint{0.0f};  // as requested
  Vec3 endPoint{0.0f};
  TagMask traversableTags = kAllTags;
  // The request asked to keep off some steps and no route without one of them existed: this
  // is the shortest route, taking them.
  bool takesAvoidedStep = false;
  // One waypoint per node passed: the start node's position first, the end node's last.
  std::vector<Vec3> vectorPath;
  std::vector<int> nodes;  // node-array entries, parallel to vectorPath

  // For callers written against pooled results; holding the pointer already does this.
  void Claim(const void* /*owner*/) {}
  void Release(const void* /*owner*/) {}

  void Clear() {
    error = false;
    takesAvoidedStep = false;
    errorLog.clear();
    vectorPath.clear();
    nodes.clear();
  }
};

using PathPtr = std::shared_ptr<Path>;

}  // namespace Eng
