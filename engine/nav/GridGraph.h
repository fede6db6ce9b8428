#pragma once
// The navigation grid: width x depth nodes laid out in rows along world x, rows following
// each other along world z, so cell (x, z) is entry z * width + x of the node array.
// Pure data and queries; the scene-facing side (scans, queued refreshes, path requests)
// is Pathfinder.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace Eng {

// Bit t set: nodes with tag t may be walked.
using TagMask = uint32_t;
constexpr TagMask kAllTags = 0xFFFFFFFFu;
constexpr int kTagCount = 32;

struct GridNode {
  Vec3 position{0.0f};  // where paths pass; the ground point after a scan
  bool walkable = false;
  uint32_t tag = 0;   // 0..31
  uint32_t area = 0;  // connectivity region (FloodFill); 0 for an unwalkable node
  int x = 0;
  int z = 0;
  int index = 0;  // z * width + x
};

enum class NeighbourMode { Four, Eight };

struct GridGraphSettings {
  Vec3 center{0.0f};  // middle of the grid; cell heights start from center.y
  int width = 0;      // nodes along x
  int depth = 0;      // nodes along z
  float nodeSize = 1.0f;
  NeighbourMode neighbours = NeighbourMode::Four;
  // Largest height difference between two nodes that still joins them. Infinity: no limit.
  float maxClimb = 0.5f;

  // Scan: a ray from rayHeight above each cell centre, down at most rayLength, against
  // groundMask gives the node its height; no ground leaves the node unwalkable.
  LayerMask groundMask = Layers::DefaultRaycast;
  float rayHeight = 10.0f;
  float rayLength = 20.0f;
  // Then a sphere of collisionRadius, collisionHeight above the ground point, touching
  // anything on obstacleMask makes the node unwalkable. Triggers count for neither test.
  LayerMask obstacleMask = 0;
  float collisionRadius = 0.4f;
  float collisionHeight = 0.5f;
};

// What the scene says about one cell. Pathfinder fills these from physics; tests and tools
// may supply their own sampler.
struct NodeSample {
  bool hasGround = false;
  Vec3 groundPoint{0.0f};
  bool obstructed = false;
};

class NodeSampler {
 public:
  virtual ~NodeSampler() = default;
  virtual NodeSample Sample(const Vec3& cellCentre, const GridGraphSettings& settings) const = 0;
};

// A queued refresh of the nodes whose cell centre lies inside `bounds` (x and z; height is
// ignored so a flat collider still covers the cells under it).
struct GraphUpdate {
  Bounds bounds;
  bool updatePhysics = true;          // read ground and obstacles again first
  std::optional<bool> setWalkable;    // then force the flag
  std::optional<uint32_t> setTag;     // then paint the tag (0..31)

  static GraphUpdate Rescan(const Bounds& area) {
    GraphUpdate u;
    u.bounds = area;
    return u;
  }
  static GraphUpdate PaintTag(const Bounds& area, uint32_t tag, bool rescan = false) {
    GraphUpdate u = Rescan(area);
    u.updatePhysics = rescan;
    u.setTag = tag;
    return u;
  }
  static GraphUpdate SetWalkable(const Bounds& area, bool walkable, bool rescan = false) {
    GraphUpdate u = Rescan(area);
    u.updatePhysics = rescan;
    u.setWalkable = walkable;
    return u;
  }
};

class GridGraph {
 public:
  GridGraph() = default;
  explicit GridGraph(const GridGraphSettings& settings) { Build(settings); }

  // Lays out the nodes at their cell centres, all walkable, tag 0, no sampling.
  void Build(const GridGraphSettings& settings);
  // Build, then read every node from the sampler.
  void Scan(const GridGraphSettings& settings, const NodeSampler& sampler);

  const GridGraphSettings& settings() const { return settings_; }
  int width() const { return settings_.width; }
  int depth() const { return settings_.depth; }
  std::vector<GridNode>& nodes() { return nodes_; }
  const std::vector<GridNode>& nodes() const { return nodes_; }
  bool empty() const { return nodes_.empty(); }

  bool InBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width() && z < depth(); }
  GridNode* GetNode(int x, int z);  // null outside the grid
  const GridNode* GetNode(int x, int z) const;
  Vec3 CellCentre(int x, int z) const;
  // The cell whose square holds the point, clamped to the grid's edge.
  Vec2i ClampedCell(const Vec3& point) const;

  // The node of the cell under the point (clamped), walkable or not; null on an empty graph.
  GridNode* GetNearest(const Vec3& point);
  // The walkable node with an allowed tag nearest to the point across the ground plane:
  // the point's own cell when it qualifies. Null when no node qualifies.
  GridNode* GetNearestWalkable(const Vec3& point, TagMask traversableTags = kAllTags);

  // True when a walker may step from a to b (neighbouring cells, b walkable with an allowed
  // tag, within the climb limit). Diagonals also need both side cells open.
  bool CanStep(const GridNode& a, const GridNode& b, TagMask traversableTags) const;
  // Neighbouring node indices a walker may step to from `node`; returns the count (<= 8).
  int Neighbours(const GridNode& node, TagMask traversableTags, int out[8]) const;

  // Re-reads one node from the sampler (position and walkable; the tag stays).
  void Resample(GridNode& node, const NodeSampler& sampler);
  // Applies one refresh; `sampler` may be null (a graph set by hand: only forced values).
  void Apply(const GraphUpdate& update, const NodeSampler* sampler);
  // Numbers the connected regions of walkable nodes (tags ignored) from 1.
  void FloodFill();

 private:
  bool Joined(const GridNode& a, const GridNode& b, TagMask traversableTags) const;

  GridGraphSettings settings_;
  std::vector<GridNode> nodes_;
  std::vector<int> fillQueue_;
};

}  // namespace Eng
