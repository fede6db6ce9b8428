#pragma once
// Logs level events to the social network's app-event service, and activates the app
// there at start-up and whenever the application comes back to the foreground.
#include "framework/Framework.h"

namespace Vantrel::Scripts::ControllerRelated {

class FacebookController : public Controller {
 public:
  FacebookController() { type = ControllerType::FacebookController; }

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

 private:
  void Activate();
};

}  // namespace Vantrel::Scripts::ControllerRelated
