#pragma once
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Eng {

class SceneObject;
class Transform;
class Scene;

// Behaviour attached to a scene object. The scene calls the hooks in the frame order:
// input, fixed steps (FixedUpdate, then contacts), Update, routines, tweens and delayed
// calls, LateUpdate, rendering, end-of-frame routines. Inactive objects and disabled
// components get no frame calls.
class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Routines run on this component and stop when it is destroyed or its object is
  // deactivated. The routine runs at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // --- hooks
  virtual void Awake() {}    // created (after a template copy: once every reference is set)
  virtual void OnEnable() {}
  virtual void Start() {}    // first frame, before the first Update
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  // The release of a pointer pressed on this object, wherever it is released.
  virtual void OnPointerUp(const PointerEvent&) {}
  // Press and release both on this object.
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable was the last of OnEnable/OnDisable sent
};

}  // namespace Eng
