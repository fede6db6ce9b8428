#pragma once
#include "framework/core/Controller.h"

namespace ProjectUtility::Engine::Editable::ControllerRelated {

// The application's logical pause flag. It stops no clock and no animation: it is a gate
// that others consult through ApplicationGame::IsGamePaused().
class PauseResumeController : public Core::ControllerRelated::Controller {
 public:
  PauseResumeController() { type = ControllerType::PauseResumeController; }

  bool isPaused = false;
  bool IsPaused() const { return isPaused; }

  void Pause();
  void Resume();
  void TogglePauseStatus();

  // Every start announces one GameResumed.
  void Init() override { Resume(); }
  void OnNotificationReceived(NotificationRelated::Notification notification,
                              Core::NotificationRelated::NotificationParam* param) override;
};

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated
