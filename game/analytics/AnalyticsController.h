#pragma once
// Reports level starts, wins and losses to the publisher's analytics service.
#include <string>

#include "framework/Framework.h"

namespace Vantrel::Scripts::ControllerRelated {

class AnalyticsController : public Controller {
 public:
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
};

// Shared by the three reporters: N is the level the player sees (index + 1), I the index,
// D the recorded duration cut to whole seconds.
struct LevelReport {
  int index = 0;
  int duration = 0;
  int Number() const { return index + 1; }
  static LevelReport Current();
};

}  // namespace Vantrel::Scripts::ControllerRelated
