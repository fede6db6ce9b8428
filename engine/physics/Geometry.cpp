/*
 * Answers ray, containment, closest-point and overlap questions for world-space boxes and
 * capsules. The public functions pick a routine by shape kind; capsule and sphere overlaps reduce
 * to a closest point on a segment or box, with squared distance compared to squared reach. Ray
 * tests instead solve for the entry distance, and box pairs look for a separating axis. Ray
 * directions and box axes must be unit length, since dot products are used directly as distances.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Eng::Geometry {
namespace {

constexpr float kParallel = 1e-9f;

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

Vec3 ClosestOnBox(const ColliderShape& s, const Vec3& p) {
  const Vec3 d = p - s.center;
  Vec3 q = s.center;
  for (int i = 0; i < 3; ++i) {
    // Each local coordinate is clamped to the box, so a point inside comes back unchanged, up to
    // rounding, and one outside lands on the surface.
    const float t = std::clamp(glm::dot(d, s.axis[i]), -s.halfExtents[i], s.halfExtents[i]);
    q += s.axis[i] * t;
  }
  return q;
}

float Dist2(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return glm::dot(d, d);
}

// Minimum over t in [0, 1] of a convex function: golden-section search. Distances from a
// point moving along a segment to a convex volume are convex in t.
template <class F>
float MinimiseConvex(F&& f) {
  // Shrinking the range by this ratio puts one old probe where a new one is needed, so each pass
  // evaluates f only once.
  constexpr float kInvPhi = 0.6180339887f;
  float lo = 0.0f, hi = 1.0f;
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 36; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  // The probes lie between the ends, so a minimum at 0 or 1 itself is tried directly.
  return std::min({f1, f2, f(0.0f), f(1.0f)});
}

// Separating-axis test: the boxes are apart if, on some axis, their centres lie farther apart than
// the summed half-widths plus margin. The candidates are 3 face normals of each box and 9 edge
// cross products, 15 in all.
bool BoxBox(const ColliderShape& a, const ColliderShape& b, float margin) {
  const Vec3 t = b.center - a.center;
  auto separated = [&](Vec3 l) {
    const float len = glm::length(l);
    if (len < 1e-6f) return false;  // parallel edges: covered by the face axes
    l /= len;
    float ra = 0.0f, rb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      ra += a.halfExtents[i] * std::abs(glm::dot(a.axis[i], l));
      rb += b.halfExtents[i] * std::abs(glm::dot(b.axis[i], l));
    }
    return std::abs(glm::dot(t, l)) > ra + rb + margin;
  };
  for (int i = 0; i < 3; ++i)
    if (separated(a.axis[i]) || separated(b.axis[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(glm::cross(a.axis[i], b.axis[j]))) return false;
  return true;
}

// Slab method: the ray is inside the box from the latest entry to the earliest exit over the three
// axes. For an unrotated box at the origin with half extents of 1, a ray from (-3, 0, 0) along +x
// enters at 2 and exits at 4, with normal (-1, 0, 0).
std::optional<float> RayBox(const ColliderShape& s, const Vec3& origin, const Vec3& dir, float maxDistance,
                            Vec3& normal) {
  const Vec3 d = origin - s.center;
  float tEnter = -kInfinity, tExit = kInfinity;
  int enterAxis = -1;
  float enterSign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(d, s.axis[i]);
    const float v = glm::dot(dir, s.axis[i]);
    const float h = s.halfExtents[i];
    // A parallel ray never crosses this pair of faces: outside them it misses, between them the
    // axis sets no limit.
    if (std::abs(v) < kParallel) {
      if (o < -h || o > h) return std::nullopt;
      continue;
    }
    float t1 = (-h - o) / v, t2 = (h - o) / v;
    float sign = -1.0f;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.0f;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return std::nullopt;
  }
  // A negative entry means the ray starts inside or the box lies behind it.
  if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;
  normal = s.axis[enterAxis] * enterSign;
  return tEnter;
}

// Entry distance of a ray into a sphere; none if behind, missed or starting inside.
std::optional<float> RaySphere(const Vec3& c, float r, const Vec3& origin, const Vec3& dir) {
  const Vec3 oc = origin - c;
  const float b = glm::dot(oc, dir);
  const float cc = glm::dot(oc, oc) - r * r;
  const float h = b * b - cc;
  if (h < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(h);
  if (t < 0.0f) return std::nullopt;
  return t;
}

std::optional<float> RayCapsule(const ColliderShape& s, const Vec3& origin, const Vec3& dir, float maxDistance,
                                Vec3& normal) {
  const float r = s.radius;
  if (Dist2(ClosestOnSegment(s.p0, s.p1, origin), origin) < r * r) return std::nullopt;  // inside
  // The capsule is the union of a finite cylinder and two end spheres; a ray enters a union
  // of convex pieces where it enters the first of them.
  std::optional<float> best = RaySphere(s.p0, r, origin, dir);
  if (auto t = RaySphere(s.p1, r, origin, dir); t && (!best || *t < *best)) best = t;
  const Vec3 ba = s.p1 - s.p0;
  const float baba = glm::dot(ba, ba);
  if (baba > 1e-12f) {
    const Vec3 oa = origin - s.p0;
    const float bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa);
    // Squared length of the part of ba across the ray. Near zero the ray runs along the axis and
    // can enter only through a cap.
    const float a = baba - bard * bard;
    if (a > kParallel) {
      const float b = baba * glm::dot(dir, oa) - baoa * bard;
      const float c = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
      const float h = b * b - a * c;
      if (h >= 0.0f) {
        const float t = (-b - std::sqrt(h)) / a;
        // Position along the segment scaled by its squared length, so 0 to baba spans the
        // cylinder; hits beyond that belong to the end spheres.
        const float y = baoa + t * bard;
        if (t >= 0.0f && y >= 0.0f && y <= baba && (!best || t < *best)) best = t;
      }
    }
  }
  if (!best || *best > maxDistance) return std::nullopt;
  const Vec3 p = origin + dir * *best;
  const Vec3 n = p - ClosestOnSegment(s.p0, s.p1, p);
  const float len = glm::length(n);
  // With zero radius the hit lies on the segment and gives no direction, so the normal faces back
  // along the ray.
  normal = len > 1e-9f ? n / len : -dir;
  return best;
}

}  // namespace

ColliderShape BoxShape(const Vec3& center, const Vec3& halfExtents) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

Bounds ShapeBounds(const ColliderShape& s) {
  if (s.kind == ColliderShape::Kind::Capsule) {
    const Vec3 r(s.radius);
    return {glm::min(s.p0, s.p1) - r, glm::max(s.p0, s.p1) + r};
  }
  Vec3 e(0.0f);
  // Projects each rotated half extent onto the world axes: half extents of 1 turned 45 degrees
  // about y give about 1.41 in x and z.
  for (int i = 0; i < 3; ++i) e += glm::abs(s.axis[i]) * s.halfExtents[i];
  return {s.center - e, s.center + e};
}

std::optional<float> RayShape(const ColliderShape& s, const Vec3& origin, const Vec3& dir, float maxDistance,
                              Vec3& normal) {
  if (s.kind == ColliderShape::Kind::Box) return RayBox(s, origin, dir, maxDistance, normal);
  return RayCapsule(s, origin, dir, maxDistance, normal);
}

Vec3 ClosestPoint(const ColliderShape& s, const Vec3& p) {
  if (s.kind == ColliderShape::Kind::Box) return ClosestOnBox(s, p);
  const Vec3 c = ClosestOnSegment(s.p0, s.p1, p);
  const Vec3 d = p - c;
  const float len = glm::length(d);
  // Also covers p on the segment, where len is 0 and the division below would fail.
  if (len <= s.radius) return p;
  return c + d * (s.radius / len);
}

bool Contains(const ColliderShape& s, const Vec3& p) {
  if (s.kind == ColliderShape::Kind::Box) {
    const Vec3 d = p - s.center;
    for (int i = 0; i < 3; ++i)
      if (std::abs(glm::dot(d, s.axis[i])) > s.halfExtents[i]) return false;
    return true;
  }
  return Dist2(ClosestOnSegment(s.p0, s.p1, p), p) <= s.radius * s.radius;
}

bool OverlapSphere(const ColliderShape& s, const Vec3& center, float radius) {
  if (s.kind == ColliderShape::Kind::Box) return Dist2(ClosestOnBox(s, center), center) <= radius * radius;
  const float r = s.radius + radius;
  return Dist2(ClosestOnSegment(s.p0, s.p1, center), center) <= r * r;
}

bool Overlap(const ColliderShape& a, const ColliderShape& b, float margin) {
  using K = ColliderShape::Kind;
  if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b, margin);
  if (a.kind == K::Box) return Overlap(b, a, margin);
  // a is a capsule from here on.
  const bool aPoint = Dist2(a.p0, a.p1) <= 1e-12f;
  if (b.kind == K::Box) {
    const float reach = a.radius + margin;
    if (aPoint) return Dist2(ClosestOnBox(b, a.p0), a.p0) <= reach * reach;
    // Slides a point along a's segment to the spot nearest the box; the squared distance stays
    // convex, as MinimiseConvex needs.
    const float d2 = MinimiseConvex([&](float t) {
      const Vec3 p = a.p0 + (a.p1 - a.p0) * t;
      return Dist2(ClosestOnBox(b, p), p);
    });
    return d2 <= reach * reach;
  }
  const float reach = a.radius + b.radius + margin;
  if (aPoint) return Dist2(ClosestOnSegment(b.p0, b.p1, a.p0), a.p0) <= reach * reach;
  // Only a's segment is searched; the closest point on b's is computed directly for each t.
  const float d2 = MinimiseConvex([&](float t) {
    const Vec3 p = a.p0 + (a.p1 - a.p0) * t;
    return Dist2(ClosestOnSegment(b.p0, b.p1, p), p);
  });
  return d2 <= reach * reach;
}

}  // namespace Eng::Geometry
