#pragma once
#include "framework/core/Controller.h"

namespace Vantrel::Scripts::ControllerRelated {

// Drives the application from start-up to each change of level: loads the save, starts
// the splash and the first stage, records the next level on a win, and moves on (or
// replays) when the player asks.
class MainController : public ProjectUtility::Engine::Core::ControllerRelated::Controller {
 public:
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  using NotificationParam = ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;

  MainController() { type = ProjectUtility::Engine::Editable::ControllerRelated::ControllerType::MainController; }

  // 60 fps, LoadGame (everything up to the start of stage creation runs inside it), haptics.
  void Start() override;
  void LoadGame();
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

 private:
  bool started_ = false;  // the first GameLoaded has been handled
};

}  // namespace Vantrel::Scripts::ControllerRelated
