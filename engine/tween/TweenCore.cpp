/*
 * Moves tweens through time and fires their callbacks. Goto turns an absolute time into a loop
 * number and a position within that loop, captures the start values once the delay has passed, and
 * hands the position to Apply. A sequence's Apply in turn calls Goto on its children with their
 * local time, so nested timelines follow the same path. Since a callback may kill the tween it
 * runs in, the killed flag is checked again before work goes on.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace Eng::TweenDetail {
namespace {
// Frame times add up in float; a loop that ends within this of a frame ends on that frame.
constexpr double kEps = 1e-5;
}  // namespace

double Core::Full() const {
  if (Endless()) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + static_cast<double>(std::max(duration, 0.0f)) * Loops();
}

bool Core::Fire(const std::function<void()>& fn) {
  if (fn) fn();
  return !killed;
}

void Core::ApplyLoop(int64_t index, double loopPos) {
  // Odd loops of a yoyo are mirrored: 0.5 seconds into loop 1 of a 2-second tween applies 1.5.
  const bool backwards = loopType == LoopType::Yoyo && (index % 2) == 1;
  Apply(backwards ? duration - loopPos : loopPos);
}

void Core::Goto(double t) {
  if (killed) return;
  if (TargetGone()) {
    Kill(false);
    return;
  }
  const double full = Full();
  t = std::clamp(t, 0.0, full);
  position = t;
  if (t + kEps < delay) {
    // Reached when a parent moves back to before this tween's delay ended; the start values are
    // put back.
    if (started) Rewind();
    return;
  }
  if (!started) {
    started = true;
    Startup();
    if (killed) return;
  }
  const double pos = std::max(0.0, t - delay);
  int64_t index = 0;
  double loopPos = 0.0;
  bool finished = false;
  if (duration <= 0.0f) {
    finished = true;
  } else {
    double q = pos / duration;
    const double nearest = std::round(q);
    // Snaps to a loop boundary within kEps. With a duration of 0.5 and pos at 0.999995, q is
    // 1.99999 and becomes 2, so the loop ends on this frame.
    if (std::abs(q - nearest) * duration < kEps) q = nearest;
    index = static_cast<int64_t>(std::floor(q));
    loopPos = (q - static_cast<double>(index)) * duration;
    // The very end belongs to the last loop, not to the start of another: 3 loops of 2 seconds at
    // pos 6 give index 3, turned into index 2 at position 2.
    if (!Endless() && index >= Loops()) {
      index = Loops() - 1;
      loopPos = duration;
    }
    finished = !Endless() && index == Loops() - 1 && loopPos >= duration;
  }
  if (index < loopsDone || (done && !finished)) {  // moved back by a parent sequence
    loopsDone = static_cast<int>(index);
    done = false;
  }
  // One long step may pass several loops. Going from 0 to 2.5 loops applies the end of loops 0 and
  // 1, with onStepComplete for each, before the middle of loop 2 is applied.
  while (loopsDone < index) {
    ApplyLoop(loopsDone, duration);
    if (killed || !Fire(onStepComplete)) return;
    ++loopsDone;
    if (loopType == LoopType::Restart) {
      RestartLoop();
      if (killed) return;
    }
  }
  ApplyLoop(index, loopPos);
  if (killed || !Fire(onUpdate)) return;
  if (finished && !done) {
    // Set before the callbacks, so IsComplete is already true inside them and a nested Complete
    // returns at once.
    done = true;
    if (!Fire(onStepComplete)) return;
    Fire(onComplete);
  }
}

void Core::Complete() {
  if (killed || done) return;
  if (!Endless()) {
    Goto(Full());
    return;
  }
  if (TargetGone()) {
    Kill(false);
    return;
  }
  if (!started) {
    started = true;
    Startup();
    if (killed) return;
  }
  // An endless tween has no final time to go to, so the end of one forward run stands in for it.
  Apply(duration);
  if (killed) return;
  done = true;
  if (!Fire(onStepComplete)) return;
  Fire(onComplete);
}

void Core::Kill(bool fireOnKill) {
  if (killed) return;
  // Set first, so a kill made from within onKill returns at once instead of calling it again.
  killed = true;
  playing = false;
  if (auto* seq = IsSequence() ? static_cast<SequenceCore*>(this) : nullptr)
    for (auto& e : seq->entries)
      if (e.tween) e.tween->Kill(false);
  // The callbacks stay in place: one of them may be the code running this kill.
  if (fireOnKill && onKill) onKill();
}

void Core::Rewind() {
  // Without a start there are no captured values to return to. started stays true afterwards, so a
  // replay uses the values captured the first time.
  if (!started || killed) return;
  position = 0.0;
  loopsDone = 0;
  done = false;
  RewindValues();
}

// --- sequences

bool SequenceCore::Accept(const std::shared_ptr<Core>& child) {
  if (!child || child->killed) return false;
  if (started || killed) {
    Log::Warning("tween: a sequence cannot change once it is running");
    return false;
  }
  // Walks up through all parents, so a sequence cannot be placed inside one of its own descendants
  // either.
  for (Core* p = this; p; p = p->parent)
    if (p == child.get()) {
      Log::Warning("tween: a sequence cannot contain itself");
      return false;
    }
  if (child->parent || child->started) {
    Log::Warning("tween: only a fresh tween can join a sequence");
    return false;
  }
  if (child->Endless()) {
    Log::Warning("tween: an endless tween plays once inside a sequence");
    // An infinite length would push the end of the timeline to infinity.
    child->loops = 1;
  }
  child->parent = this;
  child->playing = true;
  return true;
}

void SequenceCore::Place(double at, Entry entry, bool first) {
  entry.at = at;
  // Searching for the first later entry puts the new one behind those with an equal time.
  // Inserting at the front keeps the order only when no entry is earlier, as after the shift in
  // Prepend.
  auto pos = first ? entries.begin()
                   : std::upper_bound(entries.begin(), entries.end(), at,
                                      [](double v, const Entry& e) { return v < e.at; });
  const double length = entry.tween ? entry.tween->Full() : 0.0;
  entries.insert(pos, std::move(entry));
  // With the end at 3, a one-second tween placed at 1 changes nothing, while one placed at 2.5
  // moves the end to 3.5.
  end = std::max(end, at + length);
  duration = static_cast<float>(end);
}

void SequenceCore::Shift(double by) {
  for (auto& e : entries) e.at += by;
  end += by;
  lastStart += by;
  duration = static_cast<float>(end);
}

void SequenceCore::Apply(double p) {
  // Eases the timeline as a whole, on top of each child's own ease. The eased time can run
  // backwards for a while, which the second branch below handles.
  if (duration > 0.0f && (curve || ease != Ease::Linear))
    p = static_cast<double>(EaseAt(static_cast<float>(p / duration))) * duration;
  const double from = prev;
  prev = p;
  if (p >= from) {
    for (size_t i = 0; i < entries.size(); ++i) {
      // A running sequence is locked and the manager frees nothing while it updates, so
      // the entries stay put even when a callback kills us.
      const Entry& e = entries[i];
      if (!e.tween) {
        // The start is excluded and the end included, so a callback at 1.0 fires on the step from
        // 0.9 to 1.0 and not again on the next. The initial prev of -1 lets one at 0 fire.
        if (from < e.at && e.at <= p && !Fire(e.callback)) return;
        continue;
      }
      if (e.tween->killed || p < e.at) continue;
      const double local = p - e.at;
      // A child that is not yet done still gets its Goto, which clamps the time, so a long frame
      // cannot skip its end value.
      if (e.tween->done && local >= e.tween->Full()) continue;
      e.tween->Goto(local);
      if (killed) return;
    }
  } else {
    // Runs from last to first, so where two children drive the same value the earlier one has the
    // last word.
    for (size_t i = entries.size(); i-- > 0;) {
      const Entry& e = entries[i];
      if (!e.tween) {
        if (p < e.at && e.at <= from && !Fire(e.callback)) return;
        continue;
      }
      if (e.tween->killed || !e.tween->started || from < e.at) continue;
      e.tween->Goto(std::max(0.0, p - e.at));
      if (killed) return;
    }
  }
}

void SequenceCore::RestartLoop() {
  RewindValues();
}

void SequenceCore::RewindValues() {
  // For moves 0 to 5 and then 5 to 9, the second is put back to 5 first and the first then to 0,
  // which is the true start.
  for (size_t i = entries.size(); i-- > 0;)
    if (entries[i].tween) entries[i].tween->Rewind();
  prev = -1.0;
}

}  // namespace Eng::TweenDetail
