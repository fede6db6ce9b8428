#pragma once
// Frame-stepped timers: count up or down over a duration, report a continuous value every
// frame and whole seconds as integers, pause, resume and stop by id.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/GameElement.h"

namespace ProjectUtility::Engine::Core::TimerRelated {

class CoroutineHandler;

struct TimerInfo {
  float duration = 0.0f;
  bool isUnScaled = false;  // real time instead of scaled game time
  std::function<void(int)> OnTickInt;
  std::function<void(float)> OnTickContinous;
  bool isCountingDown = false;
  std::function<void()> OnTimerFinished;
  std::string id;
  float currentDuration = 0.0f;  // written by the running timer: time elapsed so far

  // Every field but currentDuration, which starts again at 0.
  static TimerInfo CopyOf(const TimerInfo& info) {
    TimerInfo copy = info;
    copy.currentDuration = 0.0f;
    return copy;
  }
};

// The control block of one running timer; the caller keeps it to pause, resume or stop.
class TimerWatch {
 public:
  bool _isPaused = false;
  bool _breakFromLoop = false;
  bool _invokeEndActions = true;

  void PauseTimer() { _isPaused = true; }
  void ResumeTimer() { _isPaused = false; }
  void StopCoroutine(bool invokeEndActions) {
    _invokeEndActions = invokeEndActions;
    _breakFromLoop = true;
  }
  // The routine that runs the timer.
  static Eng::Routine StartTimer(std::shared_ptr<TimerWatch> watch, std::shared_ptr<TimerInfo> info, int32_t id,
                                 CoroutineHandler* handler);
};

struct CoroutineData {
  Eng::RoutineHandle coroutine;
  int32_t id = 0;
  std::shared_ptr<TimerInfo> info;
  std::shared_ptr<TimerWatch> watch;

  void PauseTimer() { watch->PauseTimer(); }
  void ResumeTimer() { watch->ResumeTimer(); }
  void StopTimer(bool invokeEndActions) { watch->StopCoroutine(invokeEndActions); }
};

class CoroutineHandler : public GameElementRelated::GameElement {
 public:
  // Created on first use.
  std::optional<std::vector<std::shared_ptr<CoroutineData>>> coroutines;
  int32_t currentIndex = 0;

  // Its first step runs inside this call, with the frame time of the frame in progress.
  // Does nothing while the handler's object is inactive (it can run no routine then).
  void StartTimer(std::shared_ptr<TimerInfo> info, std::shared_ptr<TimerWatch> watch);
  // Requests a stop on every running timer with that id; each calls its OnTimerFinished
  // only when `oncompleteActionFire`.
  void StopCoroutine(const std::string& id, bool oncompleteActionFire);
  std::shared_ptr<CoroutineData> GetTimer(const std::string& id) const;
  void CoroutineFinished(int32_t id);
};

}  // namespace ProjectUtility::Engine::Core::TimerRelated
