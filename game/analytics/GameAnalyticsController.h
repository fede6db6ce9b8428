#pragma once
// Reports level progression to the game-analytics service.
#include "framework/Framework.h"

namespace Vantrel::Scripts::ControllerRelated {

class GameAnalyticsController : public Controller {
 public:
  void Awake() override;
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
};

}  // namespace Vantrel::Scripts::ControllerRelated
