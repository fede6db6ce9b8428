#pragma once
// World-space volume maths shared by the colliders and the physics world.
#include <optional>

#include "engine/physics/Physics.h"

namespace Eng::Geometry {

ColliderShape BoxShape(const Vec3& center, const Vec3& halfExtents);  // world axis-aligned
Bounds ShapeBounds(const ColliderShape& s);

// Distance along the unit direction to where the ray enters the volume; none when the ray
// misses, enters beyond maxDistance or starts inside.
std::optional<float> RayShape(const ColliderShape& s, const Vec3& origin, const Vec3& dir, float maxDistance,
                              Vec3& normal);
Vec3 ClosestPoint(const ColliderShape& s, const Vec3& p);
bool Contains(const ColliderShape& s, const Vec3& p);
// True when the volumes are no farther apart than `margin`.
bool Overlap(const ColliderShape& a, const ColliderShape& b, float margin = 0.0f);
bool OverlapSphere(const ColliderShape& s, const Vec3& center, float radius);

}  // namespace Eng::Geometry
