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
  Rigidbody* attachedRigidbody() const;
  // Ray test against this collider alone; distance along the unit direction.
  virtual std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                            Vec3& normal) const = 0;
  virtual bool ContainsPoint(const Vec3& worldPoint) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // local size, scaled by the transform
  std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    Vec3& normal) const override;
  bool ContainsPoint(const Vec3& worldPoint) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the transform
  std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    Vec3& normal) const override;
  bool ContainsPoint(const Vec3& worldPoint) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // along local y, end caps included
  std::optional<float> RaycastLocal(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    Vec3& normal) const override;
  bool ContainsPoint(const Vec3& worldPoint) const override;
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
