#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/DelayedCalls.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneService.h"

namespace Eng {

// Owns every scene object and runs the frame. One scene is current at a time (the one most
// recently made); components reach it through their object.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene* Current();

  SceneObject& CreateObject(const std::string& name = "Object", Transform* parent = nullptr);

  // Destroyed at the end of this frame (children with it).
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Destroyed now: hooks run and every Ref empties at once; memory goes at the frame's end.
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);
  void DestroyAll();

  // Live objects in creation order, roots and children alike.
  std::vector<SceneObject*> Objects() const;
  std::vector<SceneObject*> RootObjects() const;
  SceneObject* Find(const std::string& name) const;  // active objects only
  SceneObject* FindWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->dead_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->dead_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  // The first component of type T on an active object, in the order of FindObjectsOfType,
  // for which `take` is true; the walk stops there.
  template <class T, class Pred>
  T* FindFirstOfType(Pred&& take) const {
    for (const auto& o : objects_) {
      if (o->dead_ || !o->activeInHierarchy()) continue;
      for (const auto& c : o->components())
        if (c->IsAlive())
          if (auto* t = dynamic_cast<T*>(c.get()); t && take(*t)) return t;
    }
    return nullptr;
  }

  // The engine service of type T, made on first use.
  template <class T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    auto s = std::make_unique<T>(*this);
    T& ref = *s;
    AddService(std::type_index(typeid(T)), std::move(s));
    return ref;
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  RoutineRunner& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayed_; }
  RoutineHandle StartRoutine(Routine routine) { return routines_.Start(std::move(routine), nullptr); }

  // One whole frame of `realDelta` seconds, in the engine's frame order.
  void Step(float realDelta);
  // A whole frame of `delta` seconds that nobody sees: everything runs but the drawing, and
  // no sound or vibration starts. For catching the game up at once to a state it reaches by
  // playing (Time::unseen tells the frame's code).
  void StepUnseen(float delta);
  // Runs `task` once the current frame is over, outside everything the frame iterates, so
  // that it may step the scene itself; tasks run in the order asked.
  void AfterThisFrame(std::function<void()> task) { afterFrame_.push_back(std::move(task)); }
  // The application went to the background (true) or came back (false).
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // While a batch is open, new components wait for EndBatch to get Awake/OnEnable, so
  // that a template copy is complete before any of its components runs.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  int64_t objectCount() const;

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Component;

  void AddService(std::type_index type, std::unique_ptr<SceneService> service);
  void ComponentAttached(Component& c);
  void Awaken(Component& c);
  void RunStarts();
  void KillObject(SceneObject& o);
  void KillComponent(Component& c);
  void FlushDestroyed();
  void Compact();
  template <class F>
  void ForEachLiveComponent(F&& f);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services_;
  std::vector<SceneService*> serviceOrder_;
  std::vector<Ref<SceneObject>> pendingObjectDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<Component*> batched_;
  std::vector<Ref<Component>> pendingStart_;
  RoutineRunner routines_;
  DelayedCalls delayed_;
  int batchDepth_ = 0;
  bool needsCompact_ = false;
  // Moves on at every change that can change an object's activeInHierarchy (its own
  // activity, its parent, its death), so that the objects' kept answers go stale.
  uint64_t hierarchyVersion_ = 1;
  std::vector<std::function<void()>> afterFrame_;
  double fixedAccumulator_ = 0.0;
};

// Short forms used throughout the game.
SceneObject& Instantiate(const std::string& name, Transform* parent = nullptr);
void Destroy(SceneObject* object);
void Destroy(Component* component);

}  // namespace Eng
