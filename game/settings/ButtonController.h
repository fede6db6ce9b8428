#pragma once
// The one place generic buttons report to. A press while the game is paused is dropped;
// every other press is announced (click sound, haptics) and turned into the notification
// the rest of the game acts on.
#include "framework/Framework.h"
#include "game/settings/ButtonType.h"

namespace ProjectUtility::Engine::Editable::ControllerRelated {

class ButtonController : public Core::ControllerRelated::Controller {
 public:
  ButtonController() { type = ControllerType::ButtonController; }

  void OnButtonPressed(ButtonRelated::ButtonType button);
  void OnNotificationReceived(NotificationRelated::Notification, Core::NotificationRelated::NotificationParam*) override {}
};

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated

namespace Vantrel {
using ProjectUtility::Engine::Editable::ButtonRelated::ButtonType;
using ProjectUtility::Engine::Editable::ControllerRelated::ButtonController;
}  // namespace Vantrel
