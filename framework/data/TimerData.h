#pragma once
#include <cstdint>

#include "framework/data/CommonData.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

// Tuning delays, in seconds, from the designer-values file. The game reads only the two
// death delays; the rest are kept so the file round-trips.
class TimerData : public CommonData {
 public:
  TimerData() { type = DataType::TimerData; }

  float waitTimerAfterLevelCompleteToRotateWheel = 0.0f;
  float waitTimerBeforeDoorAnimation = 0.0f;
  int32_t timerValue = 0;
  bool isTimerStarted = false;
  bool pauseTimer = false;
  float waitAfterTimesUp = 0.0f;
  float waitAfterEffectCollect = 0.0f;
  float waitBeforeShowingTutorialHand = 0.0f;
  float waitBeforeShowingPuzzle = 0.0f;
  float waitTimeAtLevelStart = 0.0f;
  float waitAfterTutorialComplete = 0.0f;
  float waitAfterLevelComplete = 0.0f;
  float playerDieDelay = 0.0f;
  // After a guard has seen the character: wait before the death effect shows...
  float deathSkullFXDelay = 0.0f;
  // ...then wait before GameOver is sent.
  float gameoverDelayAfterLOS = 0.0f;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
