/*
 * Steps coroutines along with the frame, using one RoutineEntry for each started routine. Start
 * runs the body at once, a wait calls Suspend to record what the leaf is waiting for, and the two
 * resume phases continue entries whose wait is over. Stop and StopOwnedBy only mark entries; Sweep
 * destroys the coroutine frames, and they put it off while a routine is being resumed.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Eng {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown exception");
  }
  // The entry is shared by the whole chain of awaited routines, so a throw in an inner one also
  // ends its callers: ResumeEntry's loop sees a dead entry and ignores the hand-over.
  if (entry) entry->stopped = true;
}

namespace detail {
void Suspend(RoutineEntry* entry, std::coroutine_handle<> h, WaitKind kind, double until) {
  if (!entry) return;
  entry->leaf = h;
  entry->wait = kind;
  entry->until = until;
  // WaitUntil stores its condition after this call, so clearing it here only removes an old one.
  entry->condition = nullptr;
  // ResumeFrameWaits skips entries stamped with the current frame, so a NextFrame asked for during
  // Update really waits for the next one.
  entry->frame = Time::frameCount;
}
double NowScaled() { return Time::time; }
double NowReal() { return Time::unscaledTime; }
}  // namespace detail

bool RoutineHandle::IsRunning() const { return runner_ && id_ && runner_->IsRunning(id_); }

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_)
    if (e->root) e->root.destroy();
}

void RoutineRunner::Clear() {
  for (auto& e : entries_) e->stopped = true;
  Sweep();
}

bool RoutineRunner::Dead(const RoutineEntry& e) const {
  // An expired owner token ends the routine even if nobody called Stop.
  return e.done || e.stopped || (e.hasOwner && e.ownerLife.expired());
}

RoutineHandle RoutineRunner::Start(Routine routine, Component* owner) {
  // Takes the handle over, so the Routine parameter's destructor does not destroy the frame.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextId_++;
  entry->root = h;
  entry->leaf = h;
  entry->owner = owner;
  entry->hasOwner = owner != nullptr;
  if (owner) entry->ownerLife = owner->LifeToken();
  h.promise().entry = entry.get();
  // Stays valid when entries_ grows, since the vector holds pointers and the entry itself does not
  // move.
  RoutineEntry& e = *entry;
  entries_.push_back(std::move(entry));
  // Copied first, because the Sweep below may free the entry if the routine has already ended.
  const uint64_t id = e.id;
  ResumeEntry(e);
  if (resumeDepth_ == 0) Sweep();
  return RoutineHandle(this, id);
}

void RoutineRunner::ResumeEntry(RoutineEntry& e) {
  if (Dead(e)) return;
  e.wait = WaitKind::None;
  ++resumeDepth_;
  // Each resume runs until the leaf waits, ends, or hands over to a routine it awaits or
  // to the one that awaited it; a hand-over goes on here at once, in the same frame.
  do {
    e.handOver = false;
    e.leaf.resume();
  } while (e.handOver && !Dead(e));
  --resumeDepth_;
}

void RoutineRunner::Stop(uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) e->stopped = true;
  // A routine may stop itself, and destroying a frame that is still executing is undefined
  // behaviour; the sweep then waits for a later call.
  if (resumeDepth_ == 0) Sweep();
}

void RoutineRunner::StopOwnedBy(const Component* owner) {
  for (auto& e : entries_)
    if (e->hasOwner && e->owner == owner) e->stopped = true;
  if (resumeDepth_ == 0) Sweep();
}

bool RoutineRunner::IsRunning(uint64_t id) const {
  for (const auto& e : entries_)
    if (e->id == id) return !Dead(*e);
  return false;
}

size_t RoutineRunner::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [this](const auto& e) { return !Dead(*e); }));
}

void RoutineRunner::ResumeFrameWaits() {
  // Routines started during this pass are added past n and are not visited.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    RoutineEntry& e = *entries_[i];
    if (Dead(e) || e.frame >= Time::frameCount) continue;
    bool go = false;
    switch (e.wait) {
      case WaitKind::NextFrame: go = true; break;
      case WaitKind::Seconds: go = Time::time >= e.until; break;
      case WaitKind::RealSeconds: go = Time::unscaledTime >= e.until; break;
      case WaitKind::Until: go = !e.condition || e.condition(); break;
      default: break;
    }
    if (go) ResumeEntry(e);
  }
  Sweep();
}

void RoutineRunner::ResumeEndOfFrame() {
  // Only those waiting when the phase begins: a routine that asks for the end of the frame
  // from inside this phase gets the next frame's.
  std::vector<RoutineEntry*> waiting;
  // The raw pointers survive the loop below, since a Start or Stop made by a resumed routine does
  // not sweep.
  for (auto& e : entries_)
    if (!Dead(*e) && e->wait == WaitKind::EndOfFrame) waiting.push_back(e.get());
  for (RoutineEntry* e : waiting)
    if (e->wait == WaitKind::EndOfFrame) ResumeEntry(*e);
  Sweep();
}

void RoutineRunner::Sweep() {
  auto it = std::remove_if(entries_.begin(), entries_.end(), [this](std::unique_ptr<RoutineEntry>& e) {
    if (!Dead(*e)) return false;
    // A routine awaited as a temporary lives in its awaiter's frame, so destroying the root
    // destroys the nested ones too.
    if (e->root) e->root.destroy();
    e->root = nullptr;
    return true;
  });
  entries_.erase(it, entries_.end());
}

}  // namespace Eng
