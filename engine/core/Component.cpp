/*
 * Forwards a component's lookups to its object and scene, and turns changes of the enabled flag
 * into hooks. The record of which hook was sent last is shared with the scene, which sends the
 * same hooks when it awakens or kills a component.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace Eng {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name; }

bool Component::isActiveAndEnabled() const { return IsAlive() && enabled_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake only the flag changes; Scene::Awaken reads it later and sends OnEnable itself.
  if (!awoken_ || !IsAlive() || !object_->activeInHierarchy()) return;
  if (value && !enabledCalled_) {
    // Set before the hook, so a SetEnabled call made inside it sees the right state.
    enabledCalled_ = true;
    OnEnable();
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!isActiveAndEnabled()) return {};  // an inactive object runs no routines
  return scene().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) scene().routines().Stop(handle.id());
  handle = {};
}

void Component::StopAllRoutines() { scene().routines().StopOwnedBy(this); }

}  // namespace Eng
