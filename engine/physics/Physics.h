#pragma once
// Physics: colliders on layers, rigid bodies, ray casts and overlaps, contact and trigger
// events. The world is a scene service; colliders register with it when they wake.
//
// This header is the contract the rest of the engine and the game build on; extend it,
// keep what is here.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneService.h"

namespace Eng {

class Scene;
class Rigidbody;

// A set of layers: bit n stands for layer n.
using LayerMask = uint32_t;
namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr LayerMask All = 0xFFFFFFFFu;
// Every layer except the ignore-ray-cast layer: what a ray cast without a mask looks at.
constexpr LayerMask DefaultRaycast = ~(1u << IgnoreRaycast);
constexpr LayerMask Mask(int layer) { return 1u << layer; }
}  // namespace Layers

enum class TriggerQuery { Collide, Ignore };

// A collider's volume in world space: an oriented box, or a capsule (a segment swept by a
// radius; a sphere is a capsule whose segment is a point). Axes are unit length.
struct ColliderShape {
  enum class Kind { Box, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};  // box
  Vec3 halfExtents{0.0f};                                        // box, along axis[i]
  Vec3 p0{0.0f}, p1{0.0f};                                       // capsule segment
  float radius = 0.0f;                                           // capsule
};

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& o) const;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};  // local offset

  Bounds bounds() const;  // world axis-aligned bounds
  // The body on this object or the nearest one above it (enabled and active), or none.
  Rigidbody* attachedRigidbody() const;
  // Ray test against this collider alone; distance along the unit direction. A ray that
  // starts inside the volume does not hit it.
  virtual std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                            Vec3& normal) const = 0;
  virtual bool ContainsPoint(const Vec3& worldPoint) const = 0;
  // The point of the volume nearest to `worldPoint` (the point itself when inside).
  Vec3 ClosestPoint(const Vec3& worldPoint) const;

  // The world volume, recomputed only when the transform or the collider's fields change.
  // Queries check it for every collider they visit, so the unchanged case stays inline.
  const ColliderShape& worldShape() const {
    if (shapeValid_ && gameObject().transform().version() == shapeVersion_ && center == shapeCenter_ &&
        ShapeKey() == shapeKey_)
      return shape_;
    return RefreshShape();
  }

 protected:
  // Overrides must call these: they register the collider with the scene's physics world.
  void OnEnable() override;
  void OnDisable() override;
  virtual ColliderShape ComputeShape() const = 0;
  // Everything besides the transform that the volume depends on.
  virtual Vec4 ShapeKey() const = 0;

 private:
  friend class PhysicsWorld;
  const ColliderShape& RefreshShape() const;
  // The cached world bounds, brought up to date first.
  const Bounds& CachedBounds() const {
    worldShape();
    return bounds_;
  }
  mutable ColliderShape shape_;
  mutable Bounds bounds_;
  mutable unsigned shapeVersion_ = 0;
  mutable Vec4 shapeKey_{0.0f};
  mutable Vec3 shapeCenter_{0.0f};
  mutable bool shapeValid_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // local size, scaled by the transform
  std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    Vec3& normal) const override;
  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  ColliderShape ComputeShape() const override;
  Vec4 ShapeKey() const override { return Vec4(size, 0.0f); }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the transform
  std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    Vec3& normal) const override;
  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  ColliderShape ComputeShape() const override;
  Vec4 ShapeKey() const override { return Vec4(radius, 0.0f, 0.0f, 0.0f); }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // along local y, end caps included
  std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    Vec3& normal) const override;
  bool ContainsPoint(const Vec3& worldPoint) const override;

 protected:
  ColliderShape ComputeShape() const override;
  Vec4 ShapeKey() const override { return Vec4(radius, height, 0.0f, 0.0f); }
};

class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1.0f;
  Vec3 velocity{0.0f};
  // Constraints: freeze movement or rotation on axes (kept simple: rotation is not simulated).
  void MovePosition(const Vec3& p);  // kinematic move within the next step
  void AddForce(const Vec3& f);      // velocity change over one step, mass-scaled

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Vec3 pendingForce_{0.0f};
  Vec3 pendingMove_{0.0f};
  bool hasPendingMove_ = false;
};

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  SceneObject* gameObject = nullptr;
  Transform* transform = nullptr;
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

constexpr float kInfinity = 1e30f;

// The physics world of a scene: Scene::Service<PhysicsWorld>().
class PhysicsWorld : public SceneService {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  Vec3 gravity{0.0f, -9.81f, 0.0f};

  // Nearest hit. A ray that starts inside a collider does not hit that collider.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = Layers::DefaultRaycast, TriggerQuery triggers = TriggerQuery::Collide) const;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = Layers::DefaultRaycast, TriggerQuery triggers = TriggerQuery::Collide) const {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
  }
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                     LayerMask mask = Layers::DefaultRaycast,
                                     TriggerQuery triggers = TriggerQuery::Collide) const;
  // Every enabled collider touching the sphere, in a stable order (registration order).
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = Layers::All,
                                       TriggerQuery triggers = TriggerQuery::Collide) const;
  // Every enabled collider whose volume touches the box (world axis-aligned).
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, LayerMask mask = Layers::All,
                                    TriggerQuery triggers = TriggerQuery::Collide) const;
  bool CheckSphere(const Vec3& center, float radius, LayerMask mask = Layers::All,
                   TriggerQuery triggers = TriggerQuery::Collide) const;
  // The same queries into a caller's list (cleared first), for loops that must not allocate.
  // Return the number of colliders found.
  int OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                            LayerMask mask = Layers::All, TriggerQuery triggers = TriggerQuery::Collide) const;
  int OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                         LayerMask mask = Layers::All, TriggerQuery triggers = TriggerQuery::Collide) const;

  // Solid volumes closer than this count as touching, so a body resting on a tile keeps its
  // contact from step to step instead of losing and finding it again.
  static constexpr float kContactSkin = 1e-3f;

  const std::vector<Collider*>& colliders() const { return colliders_; }

  void FixedStep(Scene& scene, float dt) override;

  // Registration (colliders and bodies do this themselves).
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);

 private:
  struct Impl;
  Scene& scene_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  Impl* impl_;
};

// Short forms on the current scene's world.
namespace Physics {
PhysicsWorld& World();
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask mask = Layers::DefaultRaycast, TriggerQuery triggers = TriggerQuery::Collide);
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = Layers::All,
                                     TriggerQuery triggers = TriggerQuery::Collide);
}  // namespace Physics

}  // namespace Eng
