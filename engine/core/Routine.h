#pragma once
// Frame-stepped routines as C++20 coroutines:
//
//   Eng::Routine Blink(...) {
//     co_await Eng::WaitSeconds{0.5f};
//     co_await Eng::NextFrame{};
//     co_await OtherRoutine();   // runs to its end first
//   }
//   component.StartRoutine(Blink(...));
//
// A routine belongs to the scene's runner and stops with its owner component.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Eng {

class Component;
class RoutineRunner;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until };

struct RoutineEntry {
  uint64_t id = 0;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // the innermost running routine, resumed next
  bool handOver = false;         // leaf changed to a routine that runs on at once
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  std::function<bool()> condition;
  int64_t frame = 0;  // frame in which it last suspended
  Component* owner = nullptr;
  std::weak_ptr<void> ownerLife;
  bool hasOwner = false;
  bool done = false;
  bool stopped = false;
};

class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // An ending routine hands its caller back to the runner instead of resuming it.
    struct Final {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (!p.entry) return;
        if (p.continuation) {
          p.entry->leaf = p.continuation;
          p.entry->handOver = true;
        } else {
          p.entry->done = true;
        }
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine runs it inside the awaiting one, which goes on when it ends. The
  // awaiting routine suspends and the runner resumes the awaited one (and, at its end, the
  // awaiting one again) from its own loop. Handing the handle over by returning it from
  // await_suspend would need WebAssembly tail calls, which older phone browsers lack.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  void await_suspend(Handle parent) noexcept {
    RoutineEntry* entry = parent.promise().entry;
    handle_.promise().entry = entry;
    handle_.promise().continuation = parent;
    if (entry) {  // always, under a runner
      entry->leaf = handle_;
      entry->handOver = true;
    }
  }
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_ = nullptr;
};

namespace detail {
void Suspend(RoutineEntry* entry, std::coroutine_handle<> h, WaitKind kind, double until = 0.0);
double NowScaled();
double NowReal();
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::Suspend(h.promise().entry, h, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::Suspend(h.promise().entry, h, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

// Scaled game time.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::Suspend(h.promise().entry, h, WaitKind::Seconds, detail::NowScaled() + seconds);
  }
  void await_resume() const noexcept {}
};

// Real time, unaffected by the time scale.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::Suspend(h.promise().entry, h, WaitKind::RealSeconds, detail::NowReal() + seconds);
  }
  void await_resume() const noexcept {}
};

// Checked once per frame, with the frame waits; true at the first check goes on at once.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    detail::Suspend(h.promise().entry, h, WaitKind::Until);
    if (h.promise().entry) h.promise().entry->condition = condition;
  }
  void await_resume() const noexcept {}
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineRunner* runner, uint64_t id) : runner_(runner), id_(id) {}
  bool IsRunning() const;
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  friend class RoutineRunner;
  RoutineRunner* runner_ = nullptr;
  uint64_t id_ = 0;
};

class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Routine routine, Component* owner);
  void Clear();  // drops every routine
  void Stop(uint64_t id);
  void StopOwnedBy(const Component* owner);
  bool IsRunning(uint64_t id) const;
  size_t Count() const;

  void ResumeFrameWaits();  // after Update
  void ResumeEndOfFrame();  // after rendering

 private:
  void ResumeEntry(RoutineEntry& e);
  void Sweep();
  bool Dead(const RoutineEntry& e) const;

  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  uint64_t nextId_ = 1;
  int resumeDepth_ = 0;
};

}  // namespace Eng
