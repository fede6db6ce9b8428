#pragma once
// Keeps the settings switches and the saved settings in step: the switches take the saved
// values once the game is loaded, and every announced change is written back.
#include <vector>

#include "engine/core/Ref.h"
#include "framework/Framework.h"
#include "game/settings/ToggleSwitch.h"

namespace Vantrel::Scripts::ControllerRelated {

class ToggleHandler : public Controller {
 public:
  ToggleHandler() { type = ControllerType::ToggleHandler; }

  std::vector<Eng::Ref<Elements::ToggleSwitch>> toggles;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
};

}  // namespace Vantrel::Scripts::ControllerRelated
