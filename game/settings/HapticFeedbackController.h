#pragma once
// The vibration that answers a press: every accepted button press announces HapticLight,
// and while the vibration setting is on the device gives a short light pulse.
#include "framework/Framework.h"

namespace Vantrel::Scripts::ControllerRelated {

class HapticFeedbackController : public Controller {
 public:
  HapticFeedbackController() { type = ControllerType::HapticFeedbackController; }

  // Long enough to be felt as a tap, short enough not to buzz.
  static constexpr int kLightPulseMilliseconds = 15;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
};

}  // namespace Vantrel::Scripts::ControllerRelated
