#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/SceneService.h"
#include "engine/tween/Tween.h"

namespace Eng {

class Scene;

// Runs every tween of a scene, once a frame after the routines and delayed calls:
//   scene.Service<TweenManager>()
// A tween made during a frame takes its start values that frame and first moves the next,
// so a 0.5 s tween made at time t ends on the first frame at or after t + 0.5, exactly on
// its end value. Callbacks may start, complete or kill any tween, their own included.
class TweenManager : public SceneService {
 public:
  explicit TweenManager(Scene& scene);
  ~TweenManager() override;

  // The curve of every tween that is not given one; sequences play linearly.
  static inline Ease defaultEase = Ease::OutQuad;

  static TweenManager& Of(Scene& scene);
  // The manager of the current scene, or null when there is none.
  static TweenManager* Current();

  // The generic tween: reads the start value through `getter` when it starts and writes
  // every step through `setter`. T is float, Vec2, Vec3, Vec4 or Quat. Give the life token
  // of whatever the getter and setter touch (a component's or object's LifeToken()), so the
  // tween stops quietly when that goes, and an id (its address) to find it again:
  //   manager.To([&r] { return r.color(); }, [&r](const Vec4& c) { r.SetColor(c); },
  //              Vec4(1, 1, 1, 0), 0.5f, r.LifeToken(), &r);
  template <class T>
  Tween To(std::type_identity_t<std::function<T()>> getter,
           std::type_identity_t<std::function<void(const T&)>> setter, const T& end, float duration,
           std::weak_ptr<void> target = {}, const void* id = nullptr) {
    auto core = std::make_shared<TweenDetail::ValueCore<T>>(std::move(getter), std::move(setter), end);
    core->duration = duration > 0.0f ? duration : 0.0f;
    return Add(std::move(core), std::move(target), id);
  }

  Sequence NewSequence(std::weak_ptr<void> target = {}, const void* id = nullptr);

  // Registers a tween of a custom kind (engine modules); the usual settings apply.
  Tween Add(std::shared_ptr<TweenDetail::Core> core, std::weak_ptr<void> target = {},
            const void* id = nullptr);

  // The tweens of a target, found by id or by life token. Tweens inside sequences belong to
  // their sequence and are not counted. Return how many were affected.
  int KillTweensOf(const void* id, bool complete = false);
  int KillTweensOf(const std::weak_ptr<void>& life, bool complete = false);
  int PauseTweensOf(const void* id);
  int PlayTweensOf(const void* id);
  bool IsTweening(const void* id) const;
  bool IsTweening(const std::weak_ptr<void>& life) const;
  void KillAll(bool complete = false);

  // Tweens and sequences alive at the top level (paused ones included).
  int ActiveCount() const;

  void AfterRoutines(Scene& scene) override;
  // One manager step with these frame times (AfterRoutines passes the frame's).
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  template <class Match, class Act>
  int ForEachMatch(Match match, Act act);
  void Compact();

  Scene* scene_;
  std::vector<std::shared_ptr<TweenDetail::Core>> tweens_;
  int updating_ = 0;
};

}  // namespace Eng
