/*
 * Builds and takes apart rotations, steps values towards targets, wraps angles and tests points
 * against polygons. Angles go in and out in degrees and become radians only around the
 * trigonometric calls. Near-zero lengths and rounding past the range of asin or acos are mostly
 * caught before they can turn into NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Eng::Math {

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
  return AngleAxis(d.y, Vec3(0, 1, 0)) * AngleAxis(d.x, Vec3(1, 0, 0)) * AngleAxis(d.z, Vec3(0, 0, 1));
}

// fmod keeps the sign, so -90 becomes 270. Results within 1e-4 of 360 fold to 0, so that rounding
// noise just below zero does not read as a full turn.
static float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

// Reads the angles off the rotated axes. For Ry * Rx * Rz, forward is (sin y cos x, -sin x, cos y
// cos x), and the y parts of right and up are cos x sin z and cos x cos z. Near the poles cos x
// vanishes and both atan2 pairs lose their meaning.
Vec3 ToEuler(const Quat& q) {
  const Vec3 f = q * Vec3(0, 0, 1);
  const Vec3 r = q * Vec3(1, 0, 0);
  const Vec3 u = q * Vec3(0, 1, 0);
  const float sx = glm::clamp(-f.y, -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; keep roll at 0.
    z = 0.0f;
    y = std::atan2(-r.z, r.x);
  }
  return Vec3(Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::length(forward) < Epsilon) return Identity();
  Vec3 z = glm::normalize(forward);
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < Epsilon) {
    // forward is parallel to up: pick any perpendicular right vector
    x = glm::cross(std::abs(z.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), z);
    // Turns the vector back towards the helper axis: for forward (0,1,0) the first cross gives
    // (0,0,1) and this one (1,0,0).
    x = glm::cross(z, x);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, glm::clamp(t, 0.0f, 1.0f));
}

// q and -q are the same rotation, hence the abs. Angles under about 0.16 degrees return exactly 0,
// which RotateTowards relies on before it divides.
float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < Epsilon || lb < Epsilon) return 0.0f;
  return std::acos(glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Rad2Deg;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len < Epsilon) return target;
  return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// floor rather than truncation makes negatives wrap upwards: -30 over 360 gives 330.
float Repeat(float t, float length) { return glm::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Clamp01(float v) { return glm::clamp(v, 0.0f, 1.0f); }

float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, 1); }
Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }
Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }

Mat4 TRS(const Vec3& p, const Quat& r, const Vec3& s) {
  // Scaling the columns applies scale first, along the object's own axes, then rotation, then
  // translation.
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping t picks the nearer end when p projects beyond the segment; a zero-length segment
  // counts as the point a.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

bool InsidePolygon(const Vec2& p, const std::vector<Vec2>& corners) {
  const size_t n = corners.size();
  if (n < 3) return false;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 &a = corners[i], &b = corners[j];
    // Counts edges crossed by a ray from p towards +x. The first test skips horizontal edges, so
    // the division never meets zero, and counts a corner shared by two edges consistently.
    if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
  }
  return inside;
}

bool NearPolygon(const Vec2& p, const std::vector<Vec2>& corners, float margin) {
  const size_t n = corners.size();
  if (n < 3) return false;
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if (SegmentDistance(p, corners[i], corners[j]) <= margin) return true;
  return InsidePolygon(p, corners);
}

}  // namespace Eng::Math
