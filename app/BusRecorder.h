#pragma once
// A controller that only watches the bus: it keeps every notification it receives, in
// arrival order, and may copy each to the engine's log. Appended at the end of the list it
// sees a notification after every other controller has handled it; put first, it sees them
// in the order they were sent.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/core/Controller.h"

namespace Vantrel::App {

class BusRecorder : public ProjectUtility::Engine::Core::ControllerRelated::Controller {
 public:
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  using NotificationParam = ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;

  struct Entry {
    Notification notification;
    int64_t frame;
    double time;
  };

  std::vector<Entry> received;
  bool keep = true;       // false: nothing is kept in `received` (a long run stays small)
  bool logLines = false;  // "bus: <Name>" to the engine log
  std::function<void(Notification, NotificationParam*)> onReceive;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override {
    if (keep) received.push_back({notification, Eng::Time::frameCount, Eng::Time::time});
    if (logLines) Eng::Log::Info("bus: " + ProjectUtility::Engine::Editable::NotificationRelated::NotificationName(notification));
    if (onReceive) onReceive(notification, param);
  }
};

}  // namespace Vantrel::App
