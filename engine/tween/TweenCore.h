#pragma once
// The moving parts behind a Tween handle. Game code uses Tween, Sequence and TweenManager;
// this header is for engine modules that need a tween of their own kind (a shake, say).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Eng {

class TweenManager;

enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // every other loop runs back from the end value to the start value
};

namespace TweenDetail {

class Core {
 public:
  virtual ~Core() = default;

  // --- settings
  float delay = 0.0f;
  float duration = 0.0f;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  EaseCurve curve;  // replaces `ease` when set
  bool realTime = false;
  bool relative = false;
  std::weak_ptr<void> target;  // the tween stops quietly once this is gone
  bool bound = false;          // whether a target token was given at all
  const void* targetId = nullptr;
  std::function<void()> onUpdate, onStepComplete, onComplete, onKill;

  // --- state
  TweenManager* manager = nullptr;
  Core* parent = nullptr;  // the sequence that owns this tween, if any
  bool playing = true;
  bool started = false;  // start values captured
  bool done = false;     // reached its end
  bool killed = false;
  double position = 0.0;  // seconds since the tween began, delay included
  int loopsDone = 0;
  int64_t bornFrame = -1;

  // An instant tween has nothing to repeat; treating it as one loop also keeps an endless
  // instant tween from spinning forever inside one frame.
  int Loops() const { return duration <= 0.0f ? 1 : (loops < 0 ? -1 : (loops == 0 ? 1 : loops)); }
  bool Endless() const { return Loops() < 0; }
  // Delay plus every loop; infinite for endless tweens.
  double Full() const;
  bool TargetGone() const { return bound && target.expired(); }

  // Moves to `t` seconds since the beginning and fires the callbacks passed on the way.
  void Goto(double t);
  // Jumps to the end (the end of the forward leg for endless tweens) with callbacks.
  void Complete();
  // Marks the tween dead. A quiet kill (target gone) calls nothing at all.
  void Kill(bool fireOnKill);
  // Back to the start values, no callbacks (a restarting parent sequence).
  void Rewind();

  virtual bool IsSequence() const { return false; }

 protected:
  // Captures the start values; called once, when the delay has passed.
  virtual void Startup() = 0;
  // Sets the values for `p` seconds into one loop (0..duration, already mirrored for yoyo).
  virtual void Apply(double p) = 0;
  virtual void RestartLoop() {}
  virtual void RewindValues() { Apply(0.0); }

  float EaseAt(float linear) const { return curve ? curve(linear) : Easing::Evaluate(ease, linear); }
  // Runs a callback and reports whether the tween is still alive afterwards.
  bool Fire(const std::function<void()>& fn);

 private:
  void ApplyLoop(int64_t index, double loopPos);
};

// Interpolation of the value kinds a tween can drive.
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Mix(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 Mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 Mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
// The short way round; overshooting curves carry on past the end rotation.
inline Quat Mix(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }

inline float Offset(float a, float b) { return a + b; }
inline Vec2 Offset(const Vec2& a, const Vec2& b) { return a + b; }
inline Vec3 Offset(const Vec3& a, const Vec3& b) { return a + b; }
inline Vec4 Offset(const Vec4& a, const Vec4& b) { return a + b; }
inline Quat Offset(const Quat& a, const Quat& b) { return a * b; }

template <class T>
class ValueCore final : public Core {
 public:
  ValueCore(std::function<T()> g, std::function<void(const T&)> s, const T& e)
      : getter(std::move(g)), setter(std::move(s)), endSetting(e) {}

  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T endSetting;
  T start{};
  T end{};

 protected:
  void Startup() override {
    start = getter ? getter() : endSetting;
    end = relative ? Offset(start, endSetting) : endSetting;
  }
  void Apply(double p) override {
    if (TargetGone()) {
      Kill(false);
      return;
    }
    if (!setter) return;
    // Exact values at both ends, whatever the curve's rounding does in between.
    if (p >= duration)
      setter(end);
    else if (p <= 0.0)
      setter(start);
    else
      setter(Mix(start, end, EaseAt(static_cast<float>(p / duration))));
  }
};

class SequenceCore final : public Core {
 public:
  struct Entry {
    double at;
    std::shared_ptr<Core> tween;    // either a tween...
    std::function<void()> callback;  // ...or a callback
  };

  std::vector<Entry> entries;  // in timeline order; equal times keep insertion order
  double end = 0.0;            // length of the timeline so far
  double lastStart = 0.0;      // where the last appended piece began (Join)
  double prev = -1.0;          // timeline position of the last update; -1 before the first

  bool IsSequence() const override { return true; }
  // False (and a warning) for tweens that cannot be placed: running, owned, or this one.
  bool Accept(const std::shared_ptr<Core>& child);
  void Place(double at, Entry entry, bool first = false);
  void Shift(double by);

 protected:
  void Startup() override {}
  void Apply(double p) override;
  void RestartLoop() override;
  void RewindValues() override;
};

}  // namespace TweenDetail
}  // namespace Eng
