/*
 * Gives a short vibration on HapticLight, reading the setting at each pulse so that a change
 * counts from the next press; without a root or progress container there is none.
 */
#include "game/settings/HapticFeedbackController.h"

#include "engine/services/Haptics.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

void HapticFeedbackController::OnNotificationReceived(Notification notification, NotificationParam*) {
  if (notification != Notification::HapticLight) return;
  ApplicationGame* root = App();
  auto* settings = root ? root->GetLevelData() : nullptr;
  if (settings && settings->IsVibrationOn()) Eng::Haptics::Vibrate(kLightPulseMilliseconds);
}

}  // namespace Vantrel::Scripts::ControllerRelated
