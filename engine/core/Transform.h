#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Eng {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values
// are cached and recomputed when this transform or one above it changes.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return *owner_; }

  // --- hierarchy
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  int GetSiblingIndex() const;
  // Direct child by name, or a path "a/b/c" of names.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

  // --- local pose
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return Math::ToEuler(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
  void SetLocalScale(const Vec3& s);

  // --- world pose
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return Math::ToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }

  Vec3 forward() const { return Math::Forward(rotation()); }
  Vec3 right() const { return Math::Right(rotation()); }
  Vec3 up() const { return Math::Up(rotation()); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates by Euler degrees about the local axes.
  void Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * Math::Euler(degrees)); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

  // Bumped whenever the world pose of this transform may have changed.
  unsigned version() const;

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void Detach();
  void Update() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};

  mutable bool dirty_ = true;
  mutable unsigned version_ = 0;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Eng
