/*
 * Turns collider fields and transforms into world-space volumes and answers queries on them
 * through Geometry. A query asks worldShape for the volume; when the cached one is stale,
 * RefreshShape calls the subclass's ComputeShape and stores the result with its bounds. A sphere
 * is built as a capsule, so Geometry handles just two kinds of volume. Colliders and bodies join
 * the scene's PhysicsWorld when enabled and leave it when disabled.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

namespace Eng {

bool Bounds::Contains(const Vec3& p) const {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
         max.z >= o.min.z;
}

namespace {

// The unit axes and scale lengths of a transform's matrix.
struct Frame {
  Vec3 axis[3];
  Vec3 scale;
};

// Takes each scale from a column's length, so a mirrored axis gives a positive scale and a flipped
// unit axis: a column (0, -2, 0) gives 2 and (0, -1, 0).
Frame FrameOf(const Mat4& m) {
  Frame f;
  static const Vec3 kUnit[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    const Vec3 col(m[i]);
    const float len = glm::length(col);
    f.scale[i] = len;
    // A column scaled to zero has no direction, so a unit axis stands in and avoids a division by
    // zero.
    f.axis[i] = len > 1e-12f ? col / len : kUnit[i];
  }
  return f;
}

}  // namespace

// --- Collider

void Collider::OnEnable() { scene().Service<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
  // Never create the world here: the scene may be tearing down.
  if (auto* w = scene().FindService<PhysicsWorld>()) w->Remove(this);
}

const ColliderShape& Collider::RefreshShape() const {
  shape_ = ComputeShape();  // reads the matrix, which settles the transform's version
  bounds_ = Geometry::ShapeBounds(shape_);
  // Read after ComputeShape, because an earlier value could already be out of date and force
  // another recompute on the next query.
  shapeVersion_ = transform().version();
  shapeKey_ = ShapeKey();
  shapeCenter_ = center;
  shapeValid_ = true;
  return shape_;
}

Bounds Collider::bounds() const {
  worldShape();
  return bounds_;
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>()) {
      // A disabled body doesn't end the search; the walk goes on to the parents.
      if (b->isActiveAndEnabled()) return b;
    }
  return nullptr;
}

Vec3 Collider::ClosestPoint(const Vec3& worldPoint) const { return Geometry::ClosestPoint(worldShape(), worldPoint); }

// --- Box

ColliderShape BoxCollider::ComputeShape() const {
  const Mat4& m = transform().localToWorldMatrix();
  const Frame f = FrameOf(m);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = Vec3(m * Vec4(center, 1.0f));
  for (int i = 0; i < 3; ++i) {
    s.axis[i] = f.axis[i];
    // abs keeps a negative size from giving a negative half extent, which would break the clamps
    // in Geometry; size 2 at scale 3 gives 3.
    s.halfExtents[i] = std::abs(size[i]) * 0.5f * f.scale[i];
  }
  return s;
}

std::optional<float> BoxCollider::RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                               Vec3& normal) const {
  return Geometry::RayShape(worldShape(), origin, dir, maxDistance, normal);
}

bool BoxCollider::ContainsPoint(const Vec3& p) const { return Geometry::Contains(worldShape(), p); }

// --- Sphere

ColliderShape SphereCollider::ComputeShape() const {
  const Mat4& m = transform().localToWorldMatrix();
  const Frame f = FrameOf(m);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = s.p0 = s.p1 = Vec3(m * Vec4(center, 1.0f));
  s.radius = std::abs(radius) * std::max({f.scale.x, f.scale.y, f.scale.z});
  return s;
}

std::optional<float> SphereCollider::RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                  Vec3& normal) const {
  return Geometry::RayShape(worldShape(), origin, dir, maxDistance, normal);
}

bool SphereCollider::ContainsPoint(const Vec3& p) const { return Geometry::Contains(worldShape(), p); }

// --- Capsule

ColliderShape CapsuleCollider::ComputeShape() const {
  const Mat4& m = transform().localToWorldMatrix();
  const Frame f = FrameOf(m);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = Vec3(m * Vec4(center, 1.0f));
  s.radius = std::abs(radius) * std::max(f.scale.x, f.scale.z);
  // The segment excludes both caps: height 2 and radius 0.5 at scale 1 leave 0.5 each way. A
  // height below the diameter gives 0, and the capsule becomes a sphere.
  const float half = std::max(0.0f, std::abs(height) * 0.5f * f.scale.y - s.radius);
  s.p0 = s.center - f.axis[1] * half;
  s.p1 = s.center + f.axis[1] * half;
  return s;
}

std::optional<float> CapsuleCollider::RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                   Vec3& normal) const {
  return Geometry::RayShape(worldShape(), origin, dir, maxDistance, normal);
}

bool CapsuleCollider::ContainsPoint(const Vec3& p) const { return Geometry::Contains(worldShape(), p); }

// --- Rigidbody

void Rigidbody::OnEnable() { scene().Service<PhysicsWorld>().Add(this); }

void Rigidbody::OnDisable() {
  if (auto* w = scene().FindService<PhysicsWorld>()) w->Remove(this);
}

// Only records the target; a second call before it is consumed replaces the first, whereas
// AddForce adds up.
void Rigidbody::MovePosition(const Vec3& p) {
  pendingMove_ = p;
  hasPendingMove_ = true;
}

void Rigidbody::AddForce(const Vec3& f) { pendingForce_ += f; }

}  // namespace Eng
