#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Eng {

class Scene;

// A named thing in the scene with a transform and components. The scene owns it; code
// that keeps it without owning it keeps a Ref<SceneObject>.
class SceneObject : public Lifetime {
 public:
  static constexpr int kLayerCount = 32;

  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31; other values are clamped
  bool CompareTag(const std::string& t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Marked for destruction at the end of the frame.
  bool isDestroying() const { return destroying_; }

  // The reference stays valid while the component exists, as the vector holds pointers and its
  // growth moves no component.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  // dynamic_cast lets T be a base class or interface; the component attached first wins.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for its whole branch, since nothing below it can be
    // active.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Starts at this object itself and climbs to the root, whatever the active state.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().template CollectInChildren<T>(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> c);
  // Sends OnEnable/OnDisable through the subtree where activeInHierarchy changed.
  void HierarchyActivityChanged(bool wasActive);
  // Relies on the caller having found a real change; children with activeSelf_ off are left out,
  // with all below them.
  void PropagateActivity(bool nowActive);

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool dead_ = false;
  // activeInHierarchy's last answer and the scene's hierarchy version it was given at: it
  // is asked for every component in every phase of every frame, and the hierarchy seldom
  // changes.
  mutable uint64_t activeVersion_ = 0;
  mutable bool activeAnswer_ = false;
};

}  // namespace Eng
