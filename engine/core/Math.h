#pragma once
// Maths helpers in the world's convention: y up, +z forward, +x right (left-handed).
// Euler angles are degrees (pitch x, yaw y, roll z), applied roll, pitch, then yaw about
// the world axes, so a rotation is Ry * Rx * Rz.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace Eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Vec3i = glm::ivec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Math {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;
constexpr float Epsilon = 1e-6f;

inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Angles in 0..360, the inverse of Euler() away from the poles.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation that turns +z to `forward` and keeps `up` as close to +y as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat Slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations (0..180).
float Angle(const Quat& a, const Quat& b);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Angle in degrees between two vectors (0..180).
float Angle(const Vec3& a, const Vec3& b);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// The shortest signed difference target - current in degrees (-180..180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline bool Approximately(float a, float b, float eps = 1e-5f) { return glm::abs(a - b) <= eps; }

Vec3 Forward(const Quat& q);
Vec3 Right(const Quat& q);
Vec3 Up(const Quat& q);

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

// Distance from p to the segment ab.
float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b);
// Whether p lies strictly inside the polygon (even-odd rule; fewer than three corners: never).
bool InsidePolygon(const Vec2& p, const std::vector<Vec2>& corners);
// Inside the polygon, or within `margin` of its outline.
bool NearPolygon(const Vec2& p, const std::vector<Vec2>& corners, float margin);

}  // namespace Math
}  // namespace Eng
