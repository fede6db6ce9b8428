/*
 * Implements the handles through which callers steer a tween they do not own. Each call resolves
 * the weak pointer first and does nothing when the core is dead or its target is gone. Settings
 * that shape the timing are accepted only until the tween has started, because progress is
 * computed from them. Sequence calls go through Seq, and those that add a tween also through Take,
 * before the timeline is changed with Place or Shift.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace Eng {

using TweenDetail::Core;
using TweenDetail::SequenceCore;

// A tween whose target has gone reads as empty at once; the manager drops it quietly at its
// next step.
TweenDetail::Core* Tween::Live() const {
  // The temporary shared pointer is released at the end of this statement, so the result does not
  // keep the core alive. Code that runs callbacks uses Lock instead.
  Core* c = core_.lock().get();
  return (c && !c->killed && !c->TargetGone()) ? c : nullptr;
}

std::shared_ptr<Core> Tween::Lock() const {
  auto c = core_.lock();
  return (c && !c->killed && !c->TargetGone()) ? c : nullptr;
}

bool Tween::IsPlaying() const {
  Core* c = Live();
  return c && c->playing && !c->done;
}

bool Tween::IsComplete() const {
  Core* c = Live();
  return c && c->done;
}

Tween& Tween::SetEase(Ease ease) {
  if (Core* c = Live()) {
    c->ease = ease;
    // A curve takes precedence over the named ease, so leaving it set would make this call have no
    // effect.
    c->curve = nullptr;
  }
  return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
  if (Core* c = Live()) c->curve = std::move(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Core* c = Live(); c && !c->started) c->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (Core* c = Live(); c && !c->started) {
    // Any negative count means endless, and 0 is raised to 1.
    c->loops = count < 0 ? -1 : std::max(1, count);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // The flag is read once, when the start values are captured, so a later change could not take
  // effect.
  if (Core* c = Live(); c && !c->started) c->relative = relative;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (Core* c = Live()) c->realTime = realTime;
  return *this;
}

Tween& Tween::SetTarget(std::weak_ptr<void> life, const void* id) {
  if (Core* c = Live()) {
    // A life that has already ended still binds, so the tween stops at its first update;
    // only a handle that never pointed anywhere leaves the tween free.
    const std::weak_ptr<void> none;
    // Both comparisons are false only for a weak pointer that shares the empty one's ownership.
    // expired() could not tell that case from a life that has ended.
    c->bound = life.owner_before(none) || none.owner_before(life);
    c->target = std::move(life);
    c->targetId = id;
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (Core* c = Live()) c->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (Core* c = Live()) c->onStepComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (Core* c = Live()) c->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  if (Core* c = Live()) c->onKill = std::move(fn);
  return *this;
}

void Tween::Play() {
  // A tween inside a sequence gets its time from the parent, so its own playing flag must stay as
  // it is.
  if (Core* c = Live(); c && !c->parent) c->playing = true;
}

void Tween::Pause() {
  if (Core* c = Live(); c && !c->parent) c->playing = false;
}

void Tween::TogglePause() {
  if (Core* c = Live(); c && !c->parent) c->playing = !c->playing;
}

void Tween::Complete() { Kill(true); }

void Tween::Kill(bool complete) {
  auto c = Lock();  // keeps the tween alive through its own callbacks
  if (!c) return;
  // A child of a sequence is only marked dead, without its end value or callbacks, and the
  // sequence then skips it.
  if (c->parent) {
    c->Kill(false);
    return;
  }
  // Completion callbacks run before onKill. If one of them kills the tween itself, the second call
  // finds it dead and returns.
  if (complete) c->Complete();
  c->Kill(true);
}

float Tween::Duration() const {
  Core* c = Live();
  return c ? c->duration : 0.0f;
}

float Tween::Elapsed() const {
  Core* c = Live();
  return c ? static_cast<float>(c->position) : 0.0f;
}

int Tween::CompletedLoops() const {
  Core* c = Live();
  return c ? c->loopsDone : 0;
}

const void* Tween::TargetId() const {
  Core* c = Live();
  return c ? c->targetId : nullptr;
}

// --- sequences

SequenceCore* Sequence::Seq() const {
  // Null once the sequence has started, which is what turns every building call into a no-op from
  // then on.
  Core* c = Live();
  return (c && c->IsSequence() && !c->started) ? static_cast<SequenceCore*>(c) : nullptr;
}

bool Sequence::Take(const Tween& tween, std::shared_ptr<Core>& child) const {
  SequenceCore* s = Seq();
  if (!s) return false;
  // A dead tween yields a null child, which Accept turns down.
  child = tween.Lock();
  return s->Accept(child);
}

Sequence& Sequence::Append(const Tween& tween) {
  std::shared_ptr<Core> child;
  if (Take(tween, child)) {
    SequenceCore* s = Seq();
    // Must come before Place, which moves end. With end at 2, a one-second tween starts at 2 and
    // end becomes 3; a following Join also starts at 2.
    s->lastStart = s->end;
    s->Place(s->end, {0.0, child, nullptr});
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  std::shared_ptr<Core> child;
  if (Take(tween, child)) {
    SequenceCore* s = Seq();
    // lastStart is left alone, so several joins in a row all start together.
    s->Place(s->lastStart, {0.0, child, nullptr});
  }
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  std::shared_ptr<Core> child;
  if (Take(tween, child)) Seq()->Place(std::max(0.0f, at), {0.0, child, nullptr});
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  std::shared_ptr<Core> child;
  if (Take(tween, child)) {
    SequenceCore* s = Seq();
    // The length is finite here because Accept has cut an endless child to one loop. Shifting
    // first frees the time from 0 on for the new entry.
    s->Shift(child->Full());
    s->lastStart = 0.0;
    s->Place(0.0, {0.0, child, nullptr}, true);
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (SequenceCore* s = Seq()) {
    // Only the end moves, so a Join after the interval still lines up with the last tween and not
    // with the gap.
    s->end += std::max(0.0f, seconds);
    s->duration = static_cast<float>(s->end);
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (SequenceCore* s = Seq()) s->Shift(std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // A callback takes no time: the end stays put, and the next appended piece starts at this same
  // moment.
  if (SequenceCore* s = Seq()) s->Place(s->end, {0.0, nullptr, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (SequenceCore* s = Seq()) s->Place(std::max(0.0f, at), {0.0, nullptr, std::move(fn)});
  return *this;
}

}  // namespace Eng
