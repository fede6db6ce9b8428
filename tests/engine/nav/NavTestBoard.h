#pragma once
// Boards drawn as text for the nav tests. The last row is z = 0 and cell (x, z) sits at
// world (x, height, z):
//   '.'  floor at height 0        '#'  floor with an obstacle on it
//   '~'  no ground (water)        '0'..'9'  floor at height digit * 0.5
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/GridGraph.h"
#include "engine/nav/Path.h"

namespace NavTest {

using namespace Eng;

class TextBoard : public NodeSampler {
 public:
  explicit TextBoard(std::vector<std::string> rows) : rows_(std::move(rows)) {}

  int width() const { return static_cast<int>(rows_.front().size()); }
  int depth() const { return static_cast<int>(rows_.size()); }
  char At(int x, int z) const { return rows_[rows_.size() - 1 - z][x]; }
  void Set(int x, int z, char c) { rows_[rows_.size() - 1 - z][x] = c; }

  GridGraphSettings Settings(NeighbourMode mode = NeighbourMode::Four) const {
    GridGraphSettings s;
    s.width = width();
    s.depth = depth();
    s.nodeSize = 1.0f;
    s.center = Vec3((width() - 1) * 0.5f, 0.0f, (depth() - 1) * 0.5f);
    s.neighbours = mode;
    s.maxClimb = 0.5f;
    return s;
  }

  NodeSample Sample(const Vec3& centre, const GridGraphSettings&) const override {
    const int x = static_cast<int>(std::lround(centre.x));
    const int z = static_cast<int>(std::lround(centre.z));
    NodeSample s;
    const char c = At(x, z);
    if (c == '~') return s;
    s.hasGround = true;
    s.groundPoint = Vec3(centre.x, c >= '0' && c <= '9' ? (c - '0') * 0.5f : 0.0f, centre.z);
    s.obstructed = c == '#';
    return s;
  }

 private:
  std::vector<std::string> rows_;
};

inline Vec3 Cell(int x, int z) { return Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)); }

// Every step of the path joins two neighbouring walkable nodes, and the waypoints are the
// nodes' own positions.
inline void ExpectWalkablePath(const GridGraph& graph, const Path& path) {
  ASSERT_FALSE(path.error) << path.errorLog;
  ASSERT_EQ(path.vectorPath.size(), path.nodes.size());
  ASSERT_FALSE(path.nodes.empty());
  for (size_t i = 0; i < path.nodes.size(); ++i) {
    const GridNode& n = graph.nodes()[path.nodes[i]];
    EXPECT_TRUE(n.walkable) << "waypoint " << i;
    EXPECT_EQ(path.vectorPath[i], n.position) << "waypoint " << i;
    if (i > 0) {
      const GridNode& prev = graph.nodes()[path.nodes[i - 1]];
      EXPECT_TRUE(graph.CanStep(prev, n, path.traversableTags)) << "step " << i;
    }
  }
}

}  // namespace NavTest
