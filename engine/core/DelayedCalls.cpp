/*
 * Keeps a flat list of timed callbacks and, on each Run, fires the due ones, earliest first. A
 * call is measured on the scaled or the real clock, as chosen when it was scheduled.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Eng {

uint64_t DelayedCalls::After(float seconds, std::function<void()> callback, bool realTime,
                             std::weak_ptr<void> owner) {
  // An empty weak_ptr also reads as expired, so without this flag Run would take an unowned call
  // for one whose owner has died.
  const bool bound = !owner.expired();
  const double now = realTime ? Time::unscaledTime : Time::time;
  calls_.push_back({nextId_, now + seconds, realTime, bound, std::move(owner), std::move(callback)});
  return nextId_++;
}

void DelayedCalls::Cancel(uint64_t id) {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [id](const Call& c) { return c.id == id; }),
               calls_.end());
}

void DelayedCalls::CancelAll() { calls_.clear(); }

void DelayedCalls::Run() {
  // Take the due calls out first: a callback may schedule or cancel others.
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    const double now = it->realTime ? Time::unscaledTime : Time::time;
    if (now >= it->due) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  // Stable, so calls with equal due times run in the order they were scheduled.
  std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
  // A zero-second call scheduled from here lands in calls_ and waits for the next Run.
  for (Call& c : due) {
    if (c.bound && c.owner.expired()) continue;
    if (c.fn) c.fn();
  }
}

}  // namespace Eng
