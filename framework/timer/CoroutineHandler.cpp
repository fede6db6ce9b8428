/*
 * Runs timers as frame-stepped routines. The handler lists a record for each timer and launches
 * its routine, which then reports progress through the callbacks in TimerInfo. Pause and stop
 * requests only set flags in the shared TimerWatch, which the routine reads when it next runs.
 * When it ends, the routine removes its own record by number.
 */
#include "framework/timer/CoroutineHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace ProjectUtility::Engine::Core::TimerRelated {

Eng::Routine TimerWatch::StartTimer(std::shared_ptr<TimerWatch> watch, std::shared_ptr<TimerInfo> info, int32_t id,
                                    CoroutineHandler* handler) {
  // Duration and direction are fixed here; later edits to info change neither, while isUnScaled
  // and the callbacks are read afresh every pass.
  const float duration = info->duration;
  const bool down = info->isCountingDown;
  const float sign = down ? -1.0f : 1.0f;
  float timer = down ? duration : 0.0f;
  float continuous = down ? duration : 0.0f;
  float elapsed = 0.0f;
  float secondAccumulator = 0.0f;
  // Clears flags left from an earlier run, so a watch can be reused, but a pause or stop requested
  // before the start is lost.
  watch->_isPaused = false;
  watch->_breakFromLoop = false;
  watch->_invokeEndActions = true;

  bool running = true;
  while (running && !watch->_breakFromLoop) {
    // Nothing counts, and a stop is not looked at, while paused.
    while (watch->_isPaused) co_await Eng::NextFrame{};
    const float dt = info->isUnScaled ? Eng::Time::unscaledDeltaTime : Eng::Time::deltaTime;
    secondAccumulator += dt;
    elapsed += dt;
    continuous += dt * sign;
    if ((!down && continuous <= duration) || (down && continuous >= 0.0f))
      if (info->OnTickContinous) info->OnTickContinous(continuous);
    info->currentDuration = elapsed;
    if (secondAccumulator > 1.0f) {
      secondAccumulator = 0.0f;  // the excess over one second is dropped
      timer += sign;
      if (info->OnTickInt) info->OnTickInt(static_cast<int>(std::trunc(timer)));
    }
    // Reports the exact end value. With duration 1 and steps of 0.4, counting up gives 0.4 and
    // 0.8, the range test skips 1.2, and this sends 1.
    if (elapsed >= duration) {
      running = false;
      if (info->OnTickContinous) info->OnTickContinous(down ? 0.0f : duration);
    }
    // Also waits after the last pass, so even a zero-duration timer cannot reach CoroutineFinished
    // before its record is listed.
    co_await Eng::NextFrame{};
  }
  if (watch->_invokeEndActions && info->OnTimerFinished) info->OnTimerFinished();
  handler->CoroutineFinished(id);
}

void CoroutineHandler::StartTimer(std::shared_ptr<TimerInfo> info, std::shared_ptr<TimerWatch> watch) {
  if (!info || !watch) return;
  // An inactive object runs no routine: a record kept for it would never tick nor finish,
  // and would hold the numbering from restarting.
  if (!isActiveAndEnabled()) return;
  if (!coroutines) {
    coroutines.emplace();
    currentIndex = 0;
  }
  if (coroutines->empty()) currentIndex = 0;  // numbers restart whenever no timer runs
  auto record = std::make_shared<CoroutineData>();
  record->id = currentIndex;
  record->info = info;
  record->watch = watch;
  record->coroutine = StartRoutine(TimerWatch::StartTimer(watch, info, record->id, this));
  ++currentIndex;
  coroutines->push_back(std::move(record));
}

void CoroutineHandler::StopCoroutine(const std::string& id, bool oncompleteActionFire) {
  if (!coroutines) return;
  // Only flags are set, so no record is erased during this loop.
  for (auto& c : *coroutines)
    if (c->info->id == id) c->StopTimer(oncompleteActionFire);
}

std::shared_ptr<CoroutineData> CoroutineHandler::GetTimer(const std::string& id) const {
  if (!coroutines) return nullptr;
  for (const auto& c : *coroutines)
    if (c->info->id == id) return c;
  return nullptr;
}

void CoroutineHandler::CoroutineFinished(int32_t id) {
  if (!coroutines) return;
  auto it = std::find_if(coroutines->begin(), coroutines->end(), [id](const auto& c) { return c->id == id; });
  if (it != coroutines->end()) coroutines->erase(it);
}

}  // namespace ProjectUtility::Engine::Core::TimerRelated
