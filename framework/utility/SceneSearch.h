#pragma once
#include "engine/ui/FPSDisplay.h"
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace ProjectUtility::Engine::Core::Utility {

struct SceneSearchResult {
  std::vector<Eng::SceneObject*> objects;
  int32_t numberOfObjects = 0;
};

// For each root object carrying a T somewhere below it: the root itself if it carries one,
// otherwise each of its direct children that does (deeper ones are not listed).
template <class T>
SceneSearchResult FindObjectsCarrying(const Eng::Scene& scene) {
  SceneSearchResult result;
  for (Eng::SceneObject* root : scene.RootObjects()) {
    if (!root->GetComponentInChildren<T>(true)) continue;
    if (root->GetComponent<T>()) {
      result.objects.push_back(root);
      ++result.numberOfObjects;
      continue;
    }
    for (Eng::Transform* child : root->transform().children()) {
      if (!child->gameObject().GetComponent<T>()) continue;
      result.objects.push_back(&child->gameObject());
      ++result.numberOfObjects;
    }
  }
  return result;
}

enum class SingletonTypes : int32_t { None = 0, ExportHelper = 1, CoreEngine = 2, OrientationManager = 3 };

// Markers without behaviour.
class SingletonObject : public Eng::Component {
 public:
  SingletonTypes type = SingletonTypes::None;
};
class EngineId : public Eng::Component {};

// Marks its object to survive the loading of another scene. The game runs one scene, so
// the mark is all there is to it.
class PersistentObject : public Eng::Component {
 public:
  bool survivesSceneLoad = false;
  void Start() override { survivesSceneLoad = true; }
};

// The frame-time readout lives with the widgets, which draw it.
using FPSDisplay = Eng::FPSDisplay;

}  // namespace ProjectUtility::Engine::Core::Utility
