/*
 * Keeps a scene's top-level tweens in one list and advances them once a frame. A core enters
 * through Add, is moved by Goto in Update, and leaves the list in Compact once it is killed or has
 * a parent. Callbacks can re-enter the manager at nearly any point, so removal waits until no
 * Update is running, and bulk operations work on a snapshot. Killing only marks a core; the list
 * entry goes at the end of the next outermost Update.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Eng {

using TweenDetail::Core;

namespace {
// Compares ownership rather than pointers, so two tokens still match after their object has
// expired, when lock() would give null for both. Two empty tokens also compare equal.
bool SameLife(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

TweenManager::TweenManager(Scene& scene) : scene_(&scene) {}

TweenManager::~TweenManager() {
  // The scene is going: nothing is called back, the tweens just go.
  for (auto& t : tweens_) t->killed = true;
}

TweenManager& TweenManager::Of(Scene& scene) { return scene.Service<TweenManager>(); }

TweenManager* TweenManager::Current() {
  Scene* s = Scene::Current();
  return s ? &s->Service<TweenManager>() : nullptr;
}

Tween TweenManager::Add(std::shared_ptr<Core> core, std::weak_ptr<void> target, const void* id) {
  if (!core) return {};
  core->manager = this;
  // Overwrites any ease already set on the core, so a caller picks its own curve through the
  // returned handle afterwards.
  core->ease = defaultEase;
  core->bornFrame = Time::frameCount;
  Tween handle(core);
  handle.SetTarget(std::move(target), id);
  tweens_.push_back(std::move(core));
  return handle;
}

Sequence TweenManager::NewSequence(std::weak_ptr<void> target, const void* id) {
  auto core = std::make_shared<TweenDetail::SequenceCore>();
  Add(core, std::move(target), id);
  // Must follow Add, which has just written defaultEase into the core.
  core->ease = Ease::Linear;
  return Sequence(core);
}

void TweenManager::AfterRoutines(Scene&) { Update(Time::deltaTime, Time::unscaledDeltaTime); }

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  // A counter rather than a flag: an Update reached from a callback must not compact the list
  // while the outer loop is still indexing it.
  ++updating_;
  // By index: callbacks may append tweens, which then take their first step this frame.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // A copy of the pointer, since a callback's Add may reallocate the vector while this core is
    // still in use.
    std::shared_ptr<Core> c = tweens_[i];
    if (c->killed || c->parent || !c->playing) continue;
    // A tween born in frame 100 gets Goto(0) there; with 0.02 s frames, frame 101 takes it to
    // 0.02.
    const bool newborn = c->bornFrame == Time::frameCount;
    const double dt = newborn ? 0.0 : (c->realTime ? unscaledDeltaTime : deltaTime);
    c->Goto(c->position + dt);
    // A callback inside Goto may already have killed it.
    if (c->done && !c->killed) c->Kill(true);
  }
  --updating_;
  Compact();
}

void TweenManager::Compact() {
  if (updating_ > 0) return;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::shared_ptr<Core>& c) { return c->killed || c->parent; }),
                tweens_.end());
}

template <class Match, class Act>
int TweenManager::ForEachMatch(Match match, Act act) {
  // A snapshot: the callbacks a kill or completion runs may add or kill tweens.
  std::vector<std::shared_ptr<Core>> found;
  for (const auto& c : tweens_)
    if (!c->killed && !c->parent && match(*c)) found.push_back(c);
  int n = 0;
  for (auto& c : found) {
    // An earlier callback may have killed this one: of three matches, if the first kills the
    // second, the result is 2.
    if (c->killed) continue;
    act(*c);
    ++n;
  }
  return n;
}

namespace {
void KillOne(Core& c, bool complete) {
  if (complete) c.Complete();
  c.Kill(true);
}
}  // namespace

int TweenManager::KillTweensOf(const void* id, bool complete) {
  // Null is the default id in Add, so it must not select the tweens that were given none.
  if (!id) return 0;
  return ForEachMatch([id](const Core& c) { return c.targetId == id; },
                      [complete](Core& c) { KillOne(c, complete); });
}

int TweenManager::KillTweensOf(const std::weak_ptr<void>& life, bool complete) {
  return ForEachMatch([&life](const Core& c) { return c.bound && SameLife(c.target, life); },
                      [complete](Core& c) { KillOne(c, complete); });
}

int TweenManager::PauseTweensOf(const void* id) {
  if (!id) return 0;
  return ForEachMatch([id](const Core& c) { return c.targetId == id; },
                      [](Core& c) { c.playing = false; });
}

int TweenManager::PlayTweensOf(const void* id) {
  if (!id) return 0;
  return ForEachMatch([id](const Core& c) { return c.targetId == id; },
                      [](Core& c) { c.playing = true; });
}

bool TweenManager::IsTweening(const void* id) const {
  if (!id) return false;
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const std::shared_ptr<Core>& c) {
    return !c->killed && !c->parent && !c->TargetGone() && c->targetId == id;
  });
}

bool TweenManager::IsTweening(const std::weak_ptr<void>& life) const {
  // Unlike KillTweensOf, which still matches an expired token, this reports nothing for a dead
  // target.
  if (life.expired()) return false;
  return std::any_of(tweens_.begin(), tweens_.end(), [&life](const std::shared_ptr<Core>& c) {
    return !c->killed && !c->parent && c->bound && SameLife(c->target, life);
  });
}

void TweenManager::KillAll(bool complete) {
  ForEachMatch([](const Core&) { return true; }, [complete](Core& c) { KillOne(c, complete); });
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<Core>& c) {
    return !c->killed && !c->parent && !c->TargetGone();
  }));
}

}  // namespace Eng
