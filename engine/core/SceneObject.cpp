/*
 * Answers whether an object is active and passes changes of activity down to the components. The
 * answer is cached against the scene's hierarchyVersion_, which moves on when activity, a parent
 * link or death changes it. SetActive here and Transform::SetParent both compare the answer before
 * and after their change, and only a difference sends OnEnable or OnDisable through the subtree.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace Eng {

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, kLayerCount - 1); }

bool SceneObject::activeInHierarchy() const {
  if (activeVersion_ == scene_->hierarchyVersion_) return activeAnswer_;
  bool active = !dead_;
  for (const Transform* t = &transform_; t && active; t = t->parent())
    if (!t->gameObject().activeSelf_) active = false;
  activeVersion_ = scene_->hierarchyVersion_;
  activeAnswer_ = active;
  return active;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || dead_) return;
  // Read before the flag changes. Under an inactive parent both answers are false, so no hook
  // runs.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  ++scene_->hierarchyVersion_;
  HierarchyActivityChanged(was);
}

void SceneObject::HierarchyActivityChanged(bool wasActive) {
  const bool now = activeInHierarchy();
  if (now != wasActive) PropagateActivity(now);
}

void SceneObject::PropagateActivity(bool nowActive) {
  if (dead_) return;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Components not yet awake are skipped; Scene::Awaken sends their first OnEnable.
    if (!c->IsAlive() || !c->awoken_ || !c->enabled_) continue;
    if (nowActive && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    } else if (!nowActive && c->enabledCalled_) {
      c->enabledCalled_ = false;
      scene_->routines().StopOwnedBy(c);
      c->OnDisable();
    }
  }
  // Copied, since a hook may reparent or destroy a child during the walk.
  const std::vector<Transform*> kids = transform_.children();
  for (Transform* child : kids) {
    // A child that is off by itself stays inactive either way.
    if (child->gameObject().activeSelf_) child->gameObject().PropagateActivity(nowActive);
  }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  // Stored before ComponentAttached, so that Awake already finds the component on its object.
  components_.push_back(std::move(c));
  scene_->ComponentAttached(ref);
}

}  // namespace Eng
