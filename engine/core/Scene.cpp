/*
 * Runs the scene's frame and the life of its objects and components. A new component goes through
 * Awaken, at once or when the outermost batch closes, then waits for RunStarts before Update and
 * the other per-frame hooks reach it. Destruction has two stages: a kill runs the hooks and
 * empties the Refs, and Compact later frees the memory, so raw pointers held by the loops stay
 * valid in between. Step fixes the order of the phases, and services join each phase by their
 * Order().
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Eng {
namespace {
Scene* g_current = nullptr;
}

Scene::Scene() { g_current = this; }

Scene::~Scene() {
  DestroyAll();
  FlushDestroyed();
  routines_.Clear();  // frames may hold handles into objects; let them go before the objects
  delayed_.CancelAll();
  Compact();
  serviceOrder_.clear();
  services_.clear();
  objects_.clear();
  if (g_current == this) g_current = nullptr;
}

Scene* Scene::Current() { return g_current; }

SceneObject& Scene::CreateObject(const std::string& name, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, name));
  SceneObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

void Scene::ComponentAttached(Component& c) {
  if (batchDepth_ > 0) {
    batched_.push_back(&c);
    return;
  }
  Awaken(c);
}

void Scene::Awaken(Component& c) {
  if (!c.IsAlive() || c.awoken_) return;
  c.awoken_ = true;
  c.Awake();
  // Awake may have destroyed its own component, which then gets no OnEnable and no Start.
  if (!c.IsAlive()) return;
  if (c.enabled_ && c.object_->activeInHierarchy() && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.OnEnable();
  }
  // Queued even when disabled or inactive: RunStarts keeps it until it can start.
  pendingStart_.emplace_back(&c);
}

void Scene::EndBatch() {
  // Only the outermost EndBatch wakes anything; an unmatched one is ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(batched_);
  // Refs, because one component's Awake may destroy another in the batch, which is then skipped.
  std::vector<Ref<Component>> refs(batch.begin(), batch.end());
  for (auto& r : refs)
    if (Component* c = r.Get()) Awaken(*c);
}

void Scene::RunStarts() {
  // Indexed, since Start may attach components and grow the list; active ones among them start in
  // this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](const Ref<Component>& r) { return !r || r->started_; }),
                      pendingStart_.end());
}

void Scene::Destroy(SceneObject& o) {
  if (o.dead_ || o.destroying_) return;
  o.destroying_ = true;
  pendingObjectDestroy_.emplace_back(&o);
}

void Scene::Destroy(Component& c) {
  if (!c.IsAlive()) return;
  pendingComponentDestroy_.emplace_back(&c);
}

void Scene::DestroyImmediate(SceneObject& o) { KillObject(o); }
void Scene::DestroyImmediate(Component& c) { KillComponent(c); }

void Scene::DestroyAll() {
  for (SceneObject* o : RootObjects()) KillObject(*o);
}

// A component that never woke gets no hooks. Routines are stopped after OnDestroy, so those the
// hooks start for this component end too.
void Scene::KillComponent(Component& c) {
  if (!c.IsAlive()) return;
  if (c.awoken_ && c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  routines_.StopOwnedBy(&c);
  c.EndLife();
  needsCompact_ = true;
}

// Kills the children first, then the components, then the object. The child list is copied because
// each child's Detach removes it from the original.
void Scene::KillObject(SceneObject& o) {
  if (o.dead_) return;
  o.destroying_ = true;
  const std::vector<Transform*> kids = o.transform().children();
  for (Transform* k : kids) KillObject(k->gameObject());
  for (size_t i = 0; i < o.components_.size(); ++i) KillComponent(*o.components_[i]);
  o.transform().Detach();
  o.dead_ = true;
  ++hierarchyVersion_;
  o.EndLife();
  needsCompact_ = true;
}

// Hooks may queue more destruction, so the lists are moved out and the loop goes on until both
// stay empty. Components go before objects in each round.
void Scene::FlushDestroyed() {
  while (!pendingObjectDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& r : comps)
      if (Component* c = r.Get()) KillComponent(*c);
    auto objs = std::move(pendingObjectDestroy_);
    pendingObjectDestroy_.clear();
    for (auto& r : objs)
      if (SceneObject* o = r.Get()) KillObject(*o);
  }
}

// Frees what the kills left behind, so it must not run inside a loop over objects or components.
void Scene::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  for (auto& o : objects_) {
    if (o->dead_) continue;
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return !c->IsAlive(); }), cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->dead_; }),
                 objects_.end());
}

std::vector<SceneObject*> Scene::Objects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->dead_) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->dead_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

int64_t Scene::objectCount() const {
  return static_cast<int64_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->dead_; }));
}

SceneObject* Scene::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (!o->dead_ && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (!o->dead_ && o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

void Scene::AddService(std::type_index type, std::unique_ptr<SceneService> service) {
  SceneService* raw = service.get();
  services_.emplace(type, std::move(service));
  serviceOrder_.push_back(raw);
  // A stable sort keeps services of equal Order() in the order they were made.
  std::stable_sort(serviceOrder_.begin(), serviceOrder_.end(),
                   [](SceneService* a, SceneService* b) { return a->Order() < b->Order(); });
}

template <class F>
void Scene::ForEachLiveComponent(F&& f) {
  // Sizes are taken up front, so objects and components added by f wait for the next pass.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n && i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (o->dead_ || !o->activeInHierarchy()) continue;
    const size_t m = o->components_.size();
    for (size_t j = 0; j < m && j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      if (!c->IsAlive() || !c->enabled_ || !c->started_) continue;
      f(*c);
      // f may have killed or switched off the object; its remaining components are then skipped.
      if (o->dead_ || !o->activeInHierarchy()) break;
    }
  }
}

void Scene::Step(float realDelta) {
  g_current = this;
  Time::unscaledDeltaTime = realDelta;
  Time::unscaledTime += realDelta;
  // Only the scaled clock is capped: a 0.5 s stall at timeScale 1 advances it by 1/3 s, while
  // unscaledTime moves the full 0.5 s.
  const float dt = std::min(realDelta, Time::maximumDeltaTime) * Time::timeScale;
  Time::deltaTime = dt;
  Time::time += dt;
  ++Time::frameCount;

  RunStarts();
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->BeforeFrame(*this);

  // Fixed steps: as many 0.02 s steps as the scaled clock has passed.
  fixedAccumulator_ += dt;
  int steps = 0;
  const double fixed = Time::fixedDeltaTime;
  // The margin lets a sum that rounding left just short count as a full step. A dt of 0.05 on an
  // empty accumulator runs two steps and carries about 0.01 s over.
  while (fixedAccumulator_ + 1e-7 >= fixed) {
    fixedAccumulator_ -= fixed;
    // At most ten steps run: the eleventh pass clears the accumulator and leaves. A dt of 1/3 s
    // would otherwise take 16.
    if (++steps > 10) {  // a stall: drop the backlog rather than spiral
      fixedAccumulator_ = 0.0;
      break;
    }
    Time::inFixedStep = true;
    Time::fixedTime += fixed;
    Time::deltaTime = Time::fixedDeltaTime;
    ForEachLiveComponent([](Component& c) { c.FixedUpdate(); });
    for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->FixedStep(*this, Time::fixedDeltaTime);
    Time::deltaTime = dt;
    Time::inFixedStep = false;
  }

  // Components added by the services or the fixed steps start here, in time for this frame's
  // Update.
  RunStarts();
  ForEachLiveComponent([](Component& c) { c.Update(); });
  routines_.ResumeFrameWaits();
  delayed_.Run();
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->AfterRoutines(*this);
  ForEachLiveComponent([](Component& c) { c.LateUpdate(); });
  if (!Time::unseen)
    for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->Render(*this);
  routines_.ResumeEndOfFrame();
  FlushDestroyed();
  Compact();
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->AfterFrame(*this);
  if (afterFrame_.empty()) return;
  std::vector<std::function<void()>> tasks;
  // Swapped out first: a task may call Step, which would otherwise run this same list again. A
  // task queued by a task waits for the end of the next Step.
  tasks.swap(afterFrame_);
  for (auto& task : tasks) task();
}

void Scene::StepUnseen(float delta) {
  const bool was = Time::unseen;
  Time::unseen = true;
  Step(delta);
  // The earlier value is put back, so a call nested in an unseen frame does not end it.
  Time::unseen = was;
}

void Scene::SendApplicationPause(bool paused) {
  ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::SendApplicationQuit() {
  ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

SceneObject& Instantiate(const std::string& name, Transform* parent) {
  return Scene::Current()->CreateObject(name, parent);
}

// Null is ignored, and the object's own scene is used, not the current one.
void Destroy(SceneObject* object) {
  if (object) object->scene().Destroy(*object);
}

void Destroy(Component* component) {
  if (component) component->scene().Destroy(*component);
}

}  // namespace Eng
