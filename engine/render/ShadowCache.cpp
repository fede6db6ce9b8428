/*
 * Decides which parts of the shadow map must be drawn again, and which screen pixels can be in
 * shadow at all. For each frame LightMatrix gives the light's view, MakeCaster turns each draw
 * into a key and a footprint under that matrix, and Update compares those records with the stored
 * ones and returns a plan. Update then keeps the new list and matrix as the base for the next
 * comparison, so a plan that is not carried out must be followed by Invalidate. ShadowedScreenRect
 * stands apart and uses none of this state.
 */
#include "engine/render/ShadowCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Eng {
namespace {

// Folds one value into a running hash. The result depends on the order of the calls, so the same
// fields must always be mixed in the same sequence.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  return h ^ (h >> 29);
}

// The smallest box around both: {0, 0, 4, 4} and {2, 2, 6, 2} give {0, 0, 8, 4}.
ShadowCache::Region Join(const ShadowCache::Region& a, const ShadowCache::Region& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool ByKey(const ShadowCache::Caster& a, const ShadowCache::Caster& b) {
  if (a.key != b.key) return a.key < b.key;
  if (a.footprint.x != b.footprint.x) return a.footprint.x < b.footprint.x;
  return a.footprint.y < b.footprint.y;
}

}  // namespace

Mat4 ShadowCache::LightMatrix(const Vec3& direction, const MeshBounds& casters) {
  const Vec3 dir = glm::normalize(direction);
  const Vec3 c = casters.center;
  // The floor of 0.5 keeps the projection from collapsing when the casters' box has no size.
  const float reach = std::max(0.5f, glm::length(casters.extents));
  const float r = reach * 1.05f;
  // The old fit is kept while the new sphere lies inside it and is not much smaller. A reach of 10
  // is fitted with radius 10.5, so the centre may drift by 0.5 before a refit; shrinking below a
  // reach of 9 (radius 9.45) also causes one. Returning the stored matrix unchanged matters, since
  // Update compares matrices exactly.
  if (haveFit_ && dir == fitDirection_ && glm::length(c - fitCenter_) + reach <= fitRadius_ &&
      r >= fitRadius_ * 0.9f)
    return fitMatrix_;
  // An orthographic view along the light around the sphere that holds every caster.
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // The eye sits 2r back from the centre, so the sphere covers depths r to 3r, well within the far
  // plane at 4r. The up axis changes for a nearly vertical light because a view cannot be built
  // with up parallel to its direction.
  const Mat4 view = glm::lookAtLH(c - dir * (r * 2.0f), c, up);
  const Mat4 proj = glm::orthoLH(-r, r, -r, r, 0.01f, r * 4.0f);
  haveFit_ = true;
  fitDirection_ = dir;
  fitCenter_ = c;
  fitRadius_ = r;
  fitMatrix_ = proj * view;
  return fitMatrix_;
}

ShadowCache::Caster ShadowCache::MakeCaster(const Mesh& mesh, int subMesh, const Mat4& model,
                                            const Mat4& lightViewProj) const {
  Caster c;
  uint64_t h = Mix(Mix(Mix(0, mesh.id()), mesh.version()), static_cast<uint64_t>(subMesh));
  const float* m = &model[0][0];
  for (int i = 0; i < 16; i += 2) {
    // The matrix is hashed by its bits, two floats at a time, so even the smallest movement gives
    // a new key.
    uint32_t a = 0, b = 0;
    std::memcpy(&a, &m[i], sizeof a);
    std::memcpy(&b, &m[i + 1], sizeof b);
    h = Mix(h, (static_cast<uint64_t>(a) << 32) | b);
  }
  c.key = h;

  const Mat4 toMap = lightViewProj * model;
  const MeshBounds& b = mesh.bounds();
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = b.center + Vec3((i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                        (i & 4) ? b.extents.z : -b.extents.z);
    const Vec4 p = toMap * Vec4(corner, 1.0f);
    const float w = std::abs(p.w) > 1e-6f ? p.w : 1.0f;
    x0 = std::min(x0, p.x / w);
    x1 = std::max(x1, p.x / w);
    y0 = std::min(y0, p.y / w);
    y1 = std::max(y1, p.y / w);
  }
  // From -1..1 to texels, a texel wider on each side, inside the map.
  const float s = static_cast<float>(mapSize_);
  auto texel = [&](float ndc) { return (ndc * 0.5f + 0.5f) * s; };
  // With a 1024 map, -0.5..0.5 becomes texels 256..768 and, with the margin, 255..769. A box
  // wholly off the map clamps to one edge and ends up with no area.
  const int lx = std::clamp(static_cast<int>(std::floor(texel(x0))) - 1, 0, mapSize_);
  const int ly = std::clamp(static_cast<int>(std::floor(texel(y0))) - 1, 0, mapSize_);
  const int hx = std::clamp(static_cast<int>(std::ceil(texel(x1))) + 1, 0, mapSize_);
  const int hy = std::clamp(static_cast<int>(std::ceil(texel(y1))) + 1, 0, mapSize_);
  c.footprint = {lx, ly, std::max(0, hx - lx), std::max(0, hy - ly)};
  return c;
}

ShadowCache::Plan ShadowCache::Update(const Mat4& lightViewProj, std::vector<Caster> casters) {
  // The merge below walks both lists in key order; last_ is already sorted because it was stored
  // from here.
  std::sort(casters.begin(), casters.end(), ByKey);
  Plan plan;
  if (!valid_ || lightViewProj != lastMatrix_) {
    // There is nothing valid to compare with: the old map is unusable, or its footprints were
    // measured under another matrix.
    plan.full = true;
  } else {
    // What is in one list and not the other changed: its footprint then and now is stale.
    std::vector<Region> dirty;
    auto mark = [&](const Caster& c) {
      if (c.footprint.area() > 0) dirty.push_back(c.footprint);
    };
    size_t i = 0, j = 0;
    while (i < last_.size() || j < casters.size()) {
      // The smaller key has no partner in the other list. A moved caster has a new key, so it
      // turns up twice: once here with its old footprint and once below with its new one.
      if (j == casters.size() || (i < last_.size() && last_[i].key < casters[j].key)) {
        mark(last_[i++]);
      } else if (i == last_.size() || casters[j].key < last_[i].key) {
        mark(casters[j++]);
      } else {
        ++i;
        ++j;
      }
    }
    // Overlapping regions become one; too many become their common box.
    bool joined = true;
    // A join can create new overlaps, so the search starts again after each one. Above 64 regions
    // the pairwise search is skipped and the common box is used.
    while (joined && dirty.size() > 1 && dirty.size() <= 64) {
      joined = false;
      for (size_t a = 0; a < dirty.size() && !joined; ++a)
        for (size_t b = a + 1; b < dirty.size(); ++b)
          if (dirty[a].Overlaps(dirty[b])) {
            dirty[a] = Join(dirty[a], dirty[b]);
            dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(b));
            joined = true;
            break;
          }
    }
    if (dirty.size() > kMaxRegions) {
      Region all = dirty.front();
      for (const Region& r : dirty) all = Join(all, r);
      dirty.assign(1, all);
    }
    int64_t area = 0;
    // Regions no longer overlap at this point, so the sum counts no texel twice.
    for (const Region& r : dirty) area += r.area();
    // Past half the map a clear and a full draw cost about the same as the pieces.
    if (2 * area > static_cast<int64_t>(mapSize_) * mapSize_) {
      plan.full = true;
    } else {
      plan.regions = std::move(dirty);
    }
  }
  // Stored even when the plan is full, so the next frame has a list to compare with.
  last_ = std::move(casters);
  lastMatrix_ = lightViewProj;
  valid_ = true;
  return plan;
}

bool ShadowCache::ShadowedScreenRect(const MeshBounds& casters, const MeshBounds& receiver, const Vec3& direction,
                                     const Mat4& viewProj, int width, int height, Region& out) {
  const Vec3 dir = glm::normalize(direction);
  // A light near the horizon throws shadows too far to bound usefully.
  if (!(dir.y < -0.05f) || width <= 0 || height <= 0) return false;
  const float floorY = receiver.min().y;
  // The shadow volume down to the receiver's lowest point lies inside the hull of the
  // casters' corners and those corners carried along the light to that height.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  bool behind = false;
  auto add = [&](const Vec3& p, float& lx, float& ly, float& hx, float& hy) {
    const Vec4 c = viewProj * Vec4(p, 1.0f);
    // A point at or behind the camera plane has no usable projection, so it only raises the flag.
    if (c.w <= 1e-4f) {
      behind = true;
      return;
    }
    lx = std::min(lx, c.x / c.w);
    hx = std::max(hx, c.x / c.w);
    ly = std::min(ly, c.y / c.w);
    hy = std::max(hy, c.y / c.w);
  };
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = casters.center + Vec3((i & 1) ? casters.extents.x : -casters.extents.x,
                                              (i & 2) ? casters.extents.y : -casters.extents.y,
                                              (i & 4) ? casters.extents.z : -casters.extents.z);
    add(corner, x0, y0, x1, y1);
    // Slides the corner along the light to the floor: from height 3 to floor 0 with dir (0.8,
    // -0.6, 0) the factor is 5 and it lands 4 further along x. Corners already below the floor
    // stay put.
    add(corner + dir * std::max(0.0f, (corner.y - floorY) / -dir.y), x0, y0, x1, y1);
  }
  if (behind) return false;
  // And inside the receiver's own box on screen, when all of it is in front of the camera.
  float rx0 = std::numeric_limits<float>::max(), ry0 = rx0, rx1 = -rx0, ry1 = -rx0;
  for (int i = 0; i < 8; ++i)
    add(receiver.center + Vec3((i & 1) ? receiver.extents.x : -receiver.extents.x,
                               (i & 2) ? receiver.extents.y : -receiver.extents.y,
                               (i & 4) ? receiver.extents.z : -receiver.extents.z),
        rx0, ry0, rx1, ry1);
  // Here a point behind the camera only means the rectangle cannot be narrowed; the casters' bound
  // still holds.
  if (!behind) {
    x0 = std::max(x0, rx0);
    y0 = std::max(y0, ry0);
    x1 = std::min(x1, rx1);
    y1 = std::min(y1, ry1);
  }
  // To pixels, two more on each side for rounding; clipped to the picture.
  const int px0 = std::clamp(static_cast<int>(std::floor((x0 * 0.5f + 0.5f) * width)) - 2, 0, width);
  const int py0 = std::clamp(static_cast<int>(std::floor((y0 * 0.5f + 0.5f) * height)) - 2, 0, height);
  const int px1 = std::clamp(static_cast<int>(std::ceil((x1 * 0.5f + 0.5f) * width)) + 2, 0, width);
  const int py1 = std::clamp(static_cast<int>(std::ceil((y1 * 0.5f + 0.5f) * height)) + 2, 0, height);
  out = Region{px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
  // Empty results are all reset to zeros; true with an empty region means no pixel needs the
  // shadow map.
  if (out.w == 0 || out.h == 0) out = Region{};
  return true;
}

}  // namespace Eng
