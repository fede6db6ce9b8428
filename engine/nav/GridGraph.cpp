/*
 * Lays out a grid of nodes, finds the node for a world point, tells which steps between nodes are
 * allowed and numbers the connected regions. Build and Scan end with FloodFill, but Apply and
 * Resample do not, so area values are stale after them until the caller runs it. CanStep holds the
 * step rule, and Neighbours and FloodFill both go through it. Cell centres are computed from the
 * settings each time, because sampling may move a node's position.
 */
#include "engine/nav/GridGraph.h"

#include <cmath>

namespace Eng {

namespace {
// The two tables are read in pairs. The four straight steps come first because Neighbours stops
// after them in Four mode.
constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kDz[8] = {1, 0, -1, 0, 1, -1, -1, 1};
}  // namespace

void GridGraph::Build(const GridGraphSettings& settings) {
  settings_ = settings;
  if (settings_.width < 0) settings_.width = 0;
  if (settings_.depth < 0) settings_.depth = 0;
  // If either side is zero both become zero, so the bounds checks agree with the empty node array.
  if (settings_.width == 0 || settings_.depth == 0) settings_.width = settings_.depth = 0;
  nodes_.assign(static_cast<size_t>(settings_.width) * settings_.depth, GridNode{});
  for (int z = 0; z < settings_.depth; ++z) {
    for (int x = 0; x < settings_.width; ++x) {
      GridNode& n = nodes_[static_cast<size_t>(z) * settings_.width + x];
      n.x = x;
      n.z = z;
      n.index = z * settings_.width + x;
      n.position = CellCentre(x, z);
      n.walkable = true;
    }
  }
  FloodFill();
}

void GridGraph::Scan(const GridGraphSettings& settings, const NodeSampler& sampler) {
  Build(settings);
  for (GridNode& n : nodes_) Resample(n, sampler);
  // Build has already filled regions for an all-walkable grid; sampling changed heights and
  // walkability, so they are numbered again.
  FloodFill();
}

GridNode* GridGraph::GetNode(int x, int z) {
  return InBounds(x, z) ? &nodes_[static_cast<size_t>(z) * width() + x] : nullptr;
}

const GridNode* GridGraph::GetNode(int x, int z) const {
  return InBounds(x, z) ? &nodes_[static_cast<size_t>(z) * width() + x] : nullptr;
}

Vec3 GridGraph::CellCentre(int x, int z) const {
  const float s = settings_.nodeSize;
  // Centres lie evenly about the middle: width 4 and nodeSize 1 give x offsets -1.5, -0.5, 0.5 and
  // 1.5.
  return settings_.center + Vec3((x - (width() - 1) * 0.5f) * s, 0.0f, (z - (depth() - 1) * 0.5f) * s);
}

Vec2i GridGraph::ClampedCell(const Vec3& point) const {
  const float s = settings_.nodeSize > 0.0f ? settings_.nodeSize : 1.0f;
  // The inverse of CellCentre: with width 4, nodeSize 1 and the centre at 0, x = 0.2 gives 1.7,
  // which rounds to cell 2, centred at 0.5.
  const float fx = (point.x - settings_.center.x) / s + (width() - 1) * 0.5f;
  const float fz = (point.z - settings_.center.z) / s + (depth() - 1) * 0.5f;
  // Round half up, so a point on the line between two cells picks the same one every time.
  int x = static_cast<int>(std::floor(fx + 0.5f));
  int z = static_cast<int>(std::floor(fz + 0.5f));
  // With no cells this can yield -1, which is why GetNearest tests for an empty graph first.
  x = x < 0 ? 0 : (x >= width() ? width() - 1 : x);
  z = z < 0 ? 0 : (z >= depth() ? depth() - 1 : z);
  return {x, z};
}

GridNode* GridGraph::GetNearest(const Vec3& point) {
  if (nodes_.empty()) return nullptr;
  const Vec2i c = ClampedCell(point);
  return GetNode(c.x, c.y);
}

GridNode* GridGraph::GetNearestWalkable(const Vec3& point, TagMask traversableTags) {
  GridNode* own = GetNearest(point);
  auto usable = [traversableTags](const GridNode& n) {
    // The tag is range-checked before the shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    return n.walkable && n.tag < static_cast<uint32_t>(kTagCount) && (traversableTags >> n.tag & 1u);
  };
  // The point's own cell has the nearest centre of all (the grid is square and upright):
  // when it can be stood on, it is the answer, and the scan below is for the rest.
  if (own && usable(*own)) return own;
  GridNode* best = nullptr;
  float bestDist = std::numeric_limits<float>::infinity();
  for (GridNode& n : nodes_) {
    if (!usable(n)) continue;
    const Vec3 c = CellCentre(n.x, n.z);
    const float dx = c.x - point.x;
    const float dz = c.z - point.z;
    const float d = dx * dx + dz * dz;
    // Ties go to the point's own cell, then to the lowest entry, so the answer is stable.
    if (d < bestDist || (d == bestDist && &n == own)) {
      bestDist = d;
      best = &n;
    }
  }
  return best;
}

// Only b's walkable flag and tag are tested, so a walker standing on a blocked node can still step
// off it. The climb limit is the same up and down, and a difference equal to maxClimb passes.
bool GridGraph::Joined(const GridNode& a, const GridNode& b, TagMask traversableTags) const {
  if (!b.walkable) return false;
  if (b.tag >= static_cast<uint32_t>(kTagCount) || !(traversableTags >> b.tag & 1u)) return false;
  return std::fabs(a.position.y - b.position.y) <= settings_.maxClimb;
}

bool GridGraph::CanStep(const GridNode& a, const GridNode& b, TagMask traversableTags) const {
  const int dx = b.x - a.x;
  const int dz = b.z - a.z;
  if (dx < -1 || dx > 1 || dz < -1 || dz > 1 || (dx == 0 && dz == 0)) return false;
  const bool diagonal = dx != 0 && dz != 0;
  if (diagonal && settings_.neighbours != NeighbourMode::Eight) return false;
  if (!Joined(a, b, traversableTags)) return false;
  if (diagonal) {
    // No cutting corners: both cells beside the diagonal must be open from a.
    const GridNode* side1 = GetNode(a.x + dx, a.z);
    const GridNode* side2 = GetNode(a.x, a.z + dz);
    if (!side1 || !side2 || !Joined(a, *side1, traversableTags) || !Joined(a, *side2, traversableTags)) return false;
  }
  return true;
}

int GridGraph::Neighbours(const GridNode& node, TagMask traversableTags, int out[8]) const {
  const int dirs = settings_.neighbours == NeighbourMode::Eight ? 8 : 4;
  int count = 0;
  for (int d = 0; d < dirs; ++d) {
    const GridNode* b = GetNode(node.x + kDx[d], node.z + kDz[d]);
    if (b && CanStep(node, *b, traversableTags)) out[count++] = b->index;
  }
  return count;
}

void GridGraph::Resample(GridNode& node, const NodeSampler& sampler) {
  const Vec3 centre = CellCentre(node.x, node.z);
  // Sampling starts from the cell centre, not the node's current position, so repeated scans do
  // not drift. Without ground the node returns to that centre.
  const NodeSample s = sampler.Sample(centre, settings_);
  node.position = s.hasGround ? s.groundPoint : centre;
  node.walkable = s.hasGround && !s.obstructed;
}

void GridGraph::Apply(const GraphUpdate& update, const NodeSampler* sampler) {
  if (nodes_.empty()) return;
  const Bounds& b = update.bounds;
  for (GridNode& n : nodes_) {
    const Vec3 c = CellCentre(n.x, n.z);
    if (c.x < b.min.x || c.x > b.max.x || c.z < b.min.z || c.z > b.max.z) continue;
    // The order matters: sampling comes first, so a forced walkable flag overrides what physics
    // found. Cells centred exactly on the box's edge are included.
    if (update.updatePhysics && sampler) Resample(n, *sampler);
    if (update.setWalkable) n.walkable = *update.setWalkable;
    if (update.setTag) n.tag = *update.setTag;
  }
}

void GridGraph::FloodFill() {
  // Zero doubles as "not visited yet", so old numbers must be cleared before the first seed.
  for (GridNode& n : nodes_) n.area = 0;
  uint32_t area = 0;
  int neighbours[8];
  for (GridNode& seed : nodes_) {
    if (!seed.walkable || seed.area != 0) continue;
    seed.area = ++area;
    fillQueue_.clear();
    fillQueue_.push_back(seed.index);
    // The queue is read by index and never popped, and its size is checked again each round
    // because the loop body appends to it.
    for (size_t i = 0; i < fillQueue_.size(); ++i) {
      const GridNode& cur = nodes_[fillQueue_[i]];
      const int count = Neighbours(cur, kAllTags, neighbours);
      for (int k = 0; k < count; ++k) {
        GridNode& nb = nodes_[neighbours[k]];
        if (nb.area == 0) {
          // Numbering a node before queueing it keeps it from being queued twice by two
          // neighbours.
          nb.area = area;
          fillQueue_.push_back(nb.index);
        }
      }
    }
  }
}

}  // namespace Eng
