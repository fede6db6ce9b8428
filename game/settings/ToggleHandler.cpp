/*
 * Copies the saved settings onto the switches when GameLoaded arrives, and writes a switch's new
 * state back when ToggleOn or ToggleOff arrives. Both directions go through the running game's
 * LevelCommonData; without a game or its level data the notification is ignored.
 */
#include "game/settings/ToggleHandler.h"

#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

using ProjectUtility::Engine::Editable::DataRelated::LevelCommonData;
using EnumRelated::ToggleType;

void ToggleHandler::OnNotificationReceived(Notification notification, NotificationParam* param) {
  ApplicationGame* root = App();
  LevelCommonData* settings = root ? root->GetLevelData() : nullptr;
  if (!settings) return;
  switch (notification) {
    case Notification::GameLoaded:
      for (const auto& ref : toggles) {
        Elements::ToggleSwitch* t = ref.Get();
        if (!t) continue;
        switch (t->GetToggleType()) {
          case ToggleType::Vibration: t->SetToggle(settings->IsVibrationOn()); break;
          case ToggleType::SFX: t->SetToggle(settings->IsSfxOn()); break;
          case ToggleType::Music: t->SetToggle(settings->IsMusicOn()); break;
          case ToggleType::ReduceMotion: t->SetToggle(settings->IsReduceMotionOn()); break;
        }
      }
      break;
    case Notification::ToggleOn:
    case Notification::ToggleOff: {
      // The switch always sends its kind; a payload without one has nothing to store.
      if (!param || !param->intData || param->intData->empty()) return;
      const bool value = notification == Notification::ToggleOn;
      // The first integer is the ToggleType value, and the notification itself carries the state:
      // ToggleOff with 1 in the payload stores false for SFX. A number outside 0 to 3 matches no
      // case and stores nothing.
      switch (static_cast<ToggleType>((*param->intData)[0])) {
        case ToggleType::Vibration: settings->IsVibrationOn(value); break;
        case ToggleType::SFX: settings->IsSfxOn(value); break;
        case ToggleType::Music: settings->IsMusicOn(value); break;
        case ToggleType::ReduceMotion: settings->IsReduceMotionOn(value); break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
