/*
 * Switches the pause flag through direct calls or notifications and announces each change request
 * to the application root. The flag is set before announcing, so receivers see the new state.
 * Repeated requests announce again, and without a root only the flag changes.
 */
#include "framework/controllers/PauseResumeController.h"

#include "framework/core/ApplicationGame.h"

namespace ProjectUtility::Engine::Editable::ControllerRelated {

using NotificationRelated::Notification;

void PauseResumeController::Pause() {
  isPaused = true;
  if (auto* app = App()) app->Notify(Notification::GamePaused);
}

void PauseResumeController::Resume() {
  isPaused = false;
  if (auto* app = App()) app->Notify(Notification::GameResumed);
}

void PauseResumeController::TogglePauseStatus() {
  if (isPaused)
    Resume();
  else
    Pause();
}

void PauseResumeController::OnNotificationReceived(Notification notification,
                                                   Core::NotificationRelated::NotificationParam*) {
  switch (notification) {
    case Notification::PauseGame: Pause(); break;
    case Notification::ResumeGame: Resume(); break;
    case Notification::PauseResumeToggle: TogglePauseStatus(); break;
    // The GamePaused and GameResumed announcements end here, so they cause no further switch.
    default: break;
  }
}

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated
