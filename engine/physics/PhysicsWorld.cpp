#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

namespace Eng {

namespace {

bool Accepts(const Collider& c, LayerMask mask, TriggerQuery triggers) {
  if (!(mask & Layers::Mask(c.gameObject().layer()))) return false;
  return !(c.isTrigger && triggers == TriggerQuery::Ignore);
}

bool Normalise(const Vec3& direction, Vec3& out) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  out = direction / len;
  return true;
}

using PairKey = std::pair<uintptr_t, uintptr_t>;

// A ray prepared for many slab tests against axis-aligned bounds.
struct RaySlab {
  Vec3 origin, inverse;
  bool parallel[3];
  RaySlab(const Vec3& o, const Vec3& dir) : origin(o) {
    for (int i = 0; i < 3; ++i) {
      parallel[i] = dir[i] == 0.0f;
      inverse[i] = parallel[i] ? 0.0f : 1.0f / dir[i];
    }
  }
  // Whether the ray passes through the bounds between 0 and maxDistance.
  bool Crosses(const Bounds& b, float maxDistance) const {
    float lo = 0.0f, hi = maxDistance;
    for (int i = 0; i < 3; ++i) {
      if (parallel[i]) {
        if (origin[i] < b.min[i] || origin[i] > b.max[i]) return false;
        continue;
      }
      float t1 = (b.min[i] - origin[i]) * inverse[i], t2 = (b.max[i] - origin[i]) * inverse[i];
      if (t1 > t2) std::swap(t1, t2);
      lo = std::max(lo, t1);
      hi = std::min(hi, t2);
      if (lo > hi) return false;
    }
    return true;
  }
};

bool NearBounds(const Bounds& b, const Vec3& p, float radius) {
  const Vec3 q = glm::clamp(p, b.min, b.max) - p;
  return glm::dot(q, q) <= radius * radius;
}

}  // namespace

// A pair of colliders in contact (solid against solid) or overlapping (one a trigger).
struct ContactPair {
  Collider* a = nullptr;
  Collider* b = nullptr;
  Ref<Collider> refA, refB;
  bool trigger = false;

  PairKey key() const {
    auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    if (x > y) std::swap(x, y);
    return {x ^ (trigger ? 1u : 0u), y};  // collider addresses are aligned: the low bit is free
  }
  bool alive() const { return refA && refB; }
};

struct PhysicsWorld::Impl {
  // Per-step scratch, kept to reuse its storage.
  std::vector<Rigidbody*> owner;  // body of colliders_[i] at the start of the step
  std::vector<std::pair<const SceneObject*, Rigidbody*>> bodyOf;  // the objects' enabled bodies
  std::vector<ContactPair> previous, current, exits, enters;
  std::vector<PairKey> previousKeys, currentKeys;
  mutable std::vector<Collider*> overlapScratch;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(new Impl) {}

PhysicsWorld::~PhysicsWorld() { delete impl_; }

void PhysicsWorld::Add(Collider* c) {
  if (c && std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void PhysicsWorld::Add(Rigidbody* b) {
  if (b && std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}

void PhysicsWorld::Remove(Rigidbody* b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end()); }

// --- queries

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, TriggerQuery triggers) const {
  Vec3 dir;
  if (!Normalise(direction, dir) || !(maxDistance >= 0.0f)) return false;
  Collider* best = nullptr;
  float bestDistance = maxDistance;
  Vec3 bestNormal(0.0f, 1.0f, 0.0f);
  const RaySlab slab(origin, dir);
  for (Collider* c : colliders_) {
    if (!Accepts(*c, mask, triggers) || !slab.Crosses(c->CachedBounds(), bestDistance)) continue;
    Vec3 n;
    if (auto t = Geometry::RayShape(c->worldShape(), origin, dir, bestDistance, n)) {
      // Ties go to the earlier registration, so equal hits resolve the same way every run.
      if (!best || *t < bestDistance) {
        best = c;
        bestDistance = *t;
        bestNormal = n;
      }
    }
  }
  if (!best) return false;
  hit.collider = best;
  hit.distance = bestDistance;
  hit.point = origin + dir * bestDistance;
  hit.normal = bestNormal;
  hit.gameObject = &best->gameObject();
  hit.transform = &best->transform();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) const {
  std::vector<RaycastHit> hits;
  Vec3 dir;
  if (!Normalise(direction, dir) || !(maxDistance >= 0.0f)) return hits;
  const RaySlab slab(origin, dir);
  for (Collider* c : colliders_) {
    if (!Accepts(*c, mask, triggers) || !slab.Crosses(c->CachedBounds(), maxDistance)) continue;
    Vec3 n;
    if (auto t = Geometry::RayShape(c->worldShape(), origin, dir, maxDistance, n)) {
      RaycastHit h;
      h.collider = c;
      h.distance = *t;
      h.point = origin + dir * *t;
      h.normal = n;
      h.gameObject = &c->gameObject();
      h.transform = &c->transform();
      hits.push_back(h);
    }
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  return hits;
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                        LayerMask mask, TriggerQuery triggers) const {
  results.clear();
  if (!(radius >= 0.0f)) return 0;
  for (Collider* c : colliders_) {
    if (!Accepts(*c, mask, triggers) || !NearBounds(c->CachedBounds(), center, radius)) continue;
    if (Geometry::OverlapSphere(c->worldShape(), center, radius)) results.push_back(c);
  }
  return static_cast<int>(results.size());
}

int PhysicsWorld::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                                     LayerMask mask, TriggerQuery triggers) const {
  results.clear();
  const ColliderShape box = Geometry::BoxShape(center, halfExtents);
  const Bounds query = Geometry::ShapeBounds(box);
  for (Collider* c : colliders_) {
    if (!Accepts(*c, mask, triggers)) continue;
    if (!query.Intersects(c->CachedBounds())) continue;
    if (Geometry::Overlap(c->worldShape(), box)) results.push_back(c);
  }
  return static_cast<int>(results.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   TriggerQuery triggers) const {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, mask, triggers);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, LayerMask mask,
                                                TriggerQuery triggers) const {
  std::vector<Collider*> out;
  OverlapBoxNonAlloc(center, halfExtents, out, mask, triggers);
  return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, LayerMask mask, TriggerQuery triggers) const {
  if (!(radius >= 0.0f)) return false;
  for (Collider* c : colliders_)
    if (Accepts(*c, mask, triggers) && NearBounds(c->CachedBounds(), center, radius) &&
        Geometry::OverlapSphere(c->worldShape(), center, radius))
      return true;
  return false;
}

// --- the step

namespace {

// Moves a dynamic body's box by `delta`, one axis at a time (height first, so a falling
// block lands before it can brush a neighbour), stopping at the first solid volume ahead.
// The body is taken as the world box around its solid colliders and the obstacles as their
// world bounds; surfaces that only graze the box (within the skin) do not block it.
Vec3 Sweep(Bounds box, Vec3 delta, const std::vector<Collider*>& colliders, const std::vector<Rigidbody*>& owner,
           const Rigidbody* self, Vec3& velocity) {
  constexpr float skin = PhysicsWorld::kContactSkin;
  static constexpr int kOrder[3] = {1, 0, 2};
  Vec3 moved(0.0f);
  for (int axis : kOrder) {
    float d = delta[axis];
    if (d == 0.0f) continue;
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    for (size_t i = 0; i < colliders.size(); ++i) {
      const Collider* c = colliders[i];
      if (c->isTrigger || owner[i] == self) continue;
      const Bounds o = c->bounds();
      if (std::min(box.max[u], o.max[u]) - std::max(box.min[u], o.min[u]) <= skin) continue;
      if (std::min(box.max[w], o.max[w]) - std::max(box.min[w], o.min[w]) <= skin) continue;
      if (d < 0.0f && o.max[axis] <= box.min[axis] + skin) d = std::max(d, o.max[axis] - box.min[axis]);
      if (d > 0.0f && o.min[axis] >= box.max[axis] - skin) d = std::min(d, o.min[axis] - box.max[axis]);
    }
    if (d != delta[axis]) velocity[axis] = 0.0f;
    box.min[axis] += d;
    box.max[axis] += d;
    moved[axis] = d;
  }
  return moved;
}

Collision MakeCollision(const Collider& self, Collider& other) {
  Collision c;
  c.collider = &other;
  c.gameObject = &other.gameObject();
  c.rigidbody = other.attachedRigidbody();
  const Vec3 centre = self.bounds().center();
  c.point = other.ClosestPoint(centre);
  const Vec3 n = centre - c.point;
  const float len = glm::length(n);
  c.normal = len > 1e-6f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
  return c;
}

// Calls `hook` on the enabled components of `self`'s object and, when its body sits on
// another object, on that object's too. Handlers may add, disable or destroy anything.
template <class F>
void Deliver(Collider& self, F&& hook) {
  Ref<SceneObject> objects[2] = {Ref<SceneObject>(&self.gameObject()), nullptr};
  if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject())
    objects[1] = Ref<SceneObject>(&body->gameObject());
  for (const Ref<SceneObject>& ref : objects) {
    for (size_t i = 0; ref && i < ref->components().size(); ++i) {
      Component* c = ref->components()[i].get();
      if (c->IsAlive() && c->isActiveAndEnabled()) hook(*c);
    }
  }
}

void Send(const ContactPair& p, bool enter) {
  // Each side hears about the other; either may be gone once the first side has reacted.
  for (int side = 0; side < 2; ++side) {
    if (!p.alive()) return;
    Collider& self = side == 0 ? *p.a : *p.b;
    Collider& other = side == 0 ? *p.b : *p.a;
    Ref<Collider> otherRef(&other);
    if (p.trigger) {
      Deliver(self, [&](Component& c) {
        if (!otherRef) return;
        if (enter)
          c.OnTriggerEnter(other);
        else
          c.OnTriggerExit(other);
      });
    } else {
      const Collision info = MakeCollision(self, other);
      Deliver(self, [&](Component& c) {
        if (!otherRef) return;
        if (enter)
          c.OnCollisionEnter(info);
        else
          c.OnCollisionExit(info);
      });
    }
  }
}

}  // namespace

void PhysicsWorld::FixedStep(Scene&, float dt) {
  Impl& m = *impl_;
  const size_t n = colliders_.size();
  m.owner.resize(n);
  // Collider::attachedRigidbody for every collider, with the few bodies looked up by their
  // object rather than asking every object above every collider for its components.
  m.bodyOf.clear();
  for (Rigidbody* b : bodies_)
    if (b->isActiveAndEnabled() && b->gameObject().GetComponent<Rigidbody>() == b) m.bodyOf.emplace_back(&b->gameObject(), b);
  for (size_t i = 0; i < n; ++i) {
    Rigidbody* owner = nullptr;
    for (const Transform* t = &colliders_[i]->transform(); t && !owner; t = t->parent())
      for (const auto& [object, body] : m.bodyOf)
        if (object == &t->gameObject()) {
          owner = body;
          break;
        }
    m.owner[i] = owner;
  }

  // Bodies move. Nothing here calls game code, so the lists stay as they are.
  for (Rigidbody* b : bodies_) {
    Transform& t = b->transform();
    if (b->hasPendingMove_) {
      t.SetPosition(b->pendingMove_);
      b->hasPendingMove_ = false;
    }
    if (b->isKinematic) {
      b->pendingForce_ = Vec3(0.0f);
      continue;
    }
    if (b->useGravity) b->velocity += gravity * dt;
    if (b->mass > 0.0f) b->velocity += b->pendingForce_ / b->mass * dt;
    b->pendingForce_ = Vec3(0.0f);
    const Vec3 delta = b->velocity * dt;
    if (delta == Vec3(0.0f)) continue;

    bool solid = false;
    Bounds box;
    for (size_t i = 0; i < n; ++i) {
      if (m.owner[i] != b || colliders_[i]->isTrigger) continue;
      const Bounds cb = colliders_[i]->bounds();
      box = solid ? Bounds{glm::min(box.min, cb.min), glm::max(box.max, cb.max)} : cb;
      solid = true;
    }
    // A body with no solid collider (a block dropped into the water) falls through everything.
    const Vec3 moved = solid ? Sweep(box, delta, colliders_, m.owner, b, b->velocity) : delta;
    t.SetPosition(t.position() + moved);
  }

  // Contacts after the move: every pair in which at least one collider has a body.
  m.current.clear();
  for (size_t i = 0; i < n; ++i) {
    Rigidbody* bi = m.owner[i];
    if (!bi) continue;
    Collider* ci = colliders_[i];
    const Bounds bbi = ci->bounds();
    for (size_t j = 0; j < n; ++j) {
      Rigidbody* bj = m.owner[j];
      if (j == i || bj == bi || (bj && j < i)) continue;
      Collider* cj = colliders_[j];
      const bool trigger = ci->isTrigger || cj->isTrigger;
      // Solid contacts are reported for moving bodies only; kinematic ones just push.
      if (!trigger && bi->isKinematic && (!bj || bj->isKinematic)) continue;
      const float margin = trigger ? 0.0f : kContactSkin;
      const Bounds bbj = cj->bounds();
      const Bounds grown{bbi.min - Vec3(margin), bbi.max + Vec3(margin)};
      if (!grown.Intersects(bbj)) continue;
      if (!Geometry::Overlap(ci->worldShape(), cj->worldShape(), margin)) continue;
      ContactPair p;
      p.a = ci;
      p.b = cj;
      p.refA = Ref<Collider>(ci);
      p.refB = Ref<Collider>(cj);
      p.trigger = trigger;
      m.current.push_back(std::move(p));
    }
  }

  // Pairs whose collider was destroyed since the last step are dropped without an event; a
  // new collider may even have taken the old one's address.
  m.previous.erase(std::remove_if(m.previous.begin(), m.previous.end(), [](const ContactPair& p) { return !p.alive(); }),
                   m.previous.end());
  m.previousKeys.clear();
  for (const ContactPair& p : m.previous) m.previousKeys.push_back(p.key());
  std::sort(m.previousKeys.begin(), m.previousKeys.end());
  m.currentKeys.clear();
  for (const ContactPair& p : m.current) m.currentKeys.push_back(p.key());
  std::sort(m.currentKeys.begin(), m.currentKeys.end());

  m.exits.clear();
  for (const ContactPair& p : m.previous)
    if (!std::binary_search(m.currentKeys.begin(), m.currentKeys.end(), p.key())) m.exits.push_back(p);
  m.enters.clear();
  for (const ContactPair& p : m.current)
    if (!std::binary_search(m.previousKeys.begin(), m.previousKeys.end(), p.key())) m.enters.push_back(p);
  std::swap(m.previous, m.current);

  // Game code runs from here on and may change the world; only the copies above are used.
  for (const ContactPair& p : m.exits) Send(p, false);
  for (const ContactPair& p : m.enters) Send(p, true);
}

// --- short forms

namespace Physics {

PhysicsWorld& World() { return Scene::Current()->Service<PhysicsWorld>(); }

bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
  return World().Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask, TriggerQuery triggers) {
  return World().OverlapSphere(center, radius, mask, triggers);
}

}  // namespace Physics

}  // namespace Eng
