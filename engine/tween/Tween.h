#pragma once
#include <functional>
#include <memory>

#include "engine/tween/TweenCore.h"

namespace Eng {

// A handle to a running tween. It reads as empty once the tween has finished, been killed
// or stopped because its target was destroyed; every call on an empty handle does nothing,
// so killing twice is harmless. The setters return the handle for chaining:
//   Tweens::Move(t, p, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
// Settings are meant to be made in the frame the tween is created, before it first moves.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<TweenDetail::Core> core) : core_(std::move(core)) {}

  bool IsActive() const { return Live() != nullptr; }
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const;
  bool IsComplete() const;

  Tween& SetEase(Ease ease);
  Tween& SetEase(EaseCurve curve);
  Tween& SetDelay(float seconds);
  // count: how many times it plays (1 = once); -1 plays for ever.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // The end value is added to (for rotations: applied after) the value at the start.
  Tween& SetRelative(bool relative = true);
  // Runs on the real clock, unaffected by the time scale (menus while the game is paused).
  Tween& SetRealTime(bool realTime = true);
  // Binds the tween to a life: it stops quietly, calling nothing, once the life ends.
  // `id` is what KillTweensOf and IsTweening compare against (an object's address).
  Tween& SetTarget(std::weak_ptr<void> life, const void* id = nullptr);

  Tween& OnUpdate(std::function<void()> fn);
  // After each loop, the last one included.
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  // When it dies by a kill or after completing; not when its target is gone.
  Tween& OnKill(std::function<void()> fn);

  void Play();
  void Pause();
  void TogglePause();
  // Jumps to the end value, runs the completion callbacks and ends the tween.
  void Complete();
  // Ends the tween where it is (or at its end with complete = true).
  void Kill(bool complete = false);

  // One loop, seconds.
  float Duration() const;
  // Seconds since it began, delay included.
  float Elapsed() const;
  int CompletedLoops() const;
  const void* TargetId() const;

  friend bool operator==(const Tween& a, const Tween& b) { return a.Live() == b.Live(); }

 protected:
  friend class Sequence;
  TweenDetail::Core* Live() const;
  std::shared_ptr<TweenDetail::Core> Lock() const;
  std::weak_ptr<TweenDetail::Core> core_;
};

// A timeline of tweens, pauses and callbacks that plays as one tween. It owns the tweens
// put into it: from then on they answer to the sequence (pausing or completing one of them
// by its own handle does nothing; killing one skips it). A sequence is built in the frame it
// is made; once it has started it no longer changes.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<TweenDetail::Core> core) : Tween(std::move(core)) {}

  // After everything placed so far.
  Sequence& Append(const Tween& tween);
  // At the same time as the piece appended last.
  Sequence& Join(const Tween& tween);
  // At `at` seconds from the start of the sequence.
  Sequence& Insert(float at, const Tween& tween);
  // Before everything placed so far, which moves later by the tween's length.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

 private:
  TweenDetail::SequenceCore* Seq() const;
  bool Take(const Tween& tween, std::shared_ptr<TweenDetail::Core>& child) const;
};

}  // namespace Eng
