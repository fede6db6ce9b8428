/*
 * Keeps the local position, rotation and scale as the source and works out world values only when
 * they are read. Setters mark the subtree dirty; a read calls Update, which brings the parents up
 * to date first. So a clean transform has clean ancestors, and a dirty one has only dirty
 * descendants. SetParent and Detach also move on the scene's hierarchyVersion_, on which cached
 * activity answers depend.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Eng {

void Transform::MarkDirty() {
  if (dirty_) return;  // children are dirty already
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Update() const {
  if (!dirty_) return;
  const Mat4 local = Math::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

unsigned Transform::version() const { return version_; }

const Mat4& Transform::localToWorldMatrix() const {
  Update();
  return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  Update();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorldMatrix();
  return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  // Cleared so that MarkDirty does not return early and version_ moves on at every set.
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - position();
  if (glm::length(d) > Math::Epsilon) SetRotation(Math::LookRotation(d, up));
}

// Leaves the local values and the dirty mark alone; SetParent marks the subtree itself once the
// new link is made.
void Transform::Detach() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  ++owner_->scene_->hierarchyVersion_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && newParent->IsChildOf(*this))) return;  // no cycles
  // World values and activity are read while the old parent still applies.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();
  Detach();
  parent_ = newParent;
  ++owner_->scene_->hierarchyVersion_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      const Vec3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3. A zero parent scale cannot be
      // divided by, so the world value is kept.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  dirty_ = false;
  MarkDirty();
  // Comes last because it may run OnEnable or OnDisable, which then see the finished move.
  owner_->HierarchyActivityChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// For "a/b" it looks for b under each child named a in turn, so a first a without b does not end
// the search.
Transform* Transform::Find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_->name == head) {
      if (slash == std::string::npos) return c;
      if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  }
  return nullptr;
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace Eng
