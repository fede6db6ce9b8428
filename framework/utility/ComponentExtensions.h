#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace ProjectUtility::Engine::Core::Utility {

// Show and hide: make a scene object (or a component's object) active or inactive. A null
// argument is skipped, so callers may pass a reference that has gone empty.
struct ComponentExtensions {
  static void Show(Eng::SceneObject* object) {
    if (object) object->SetActive(true);
  }
  static void Hide(Eng::SceneObject* object) {
    if (object) object->SetActive(false);
  }
  static void Show(Eng::SceneObject& object) { object.SetActive(true); }
  static void Hide(Eng::SceneObject& object) { object.SetActive(false); }
  static void Show(Eng::Component* component) {
    if (component && component->IsAlive()) component->gameObject().SetActive(true);
  }
  static void Hide(Eng::Component* component) {
    if (component && component->IsAlive()) component->gameObject().SetActive(false);
  }
  template <class T>
  static void Show(const Eng::Ref<T>& ref) {
    Show(ref.Get());
  }
  template <class T>
  static void Hide(const Eng::Ref<T>& ref) {
    Hide(ref.Get());
  }
};

}  // namespace ProjectUtility::Engine::Core::Utility
