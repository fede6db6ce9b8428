#pragma once
#include "framework/core/Controller.h"

namespace ProjectUtility::Engine::Editable::DataRelated {
class LevelCommonData;
class StageData;
}  // namespace ProjectUtility::Engine::Editable::DataRelated

namespace Vantrel::Scripts::ControllerRelated {

// Drives the application from start-up to each change of level: loads the save, starts
// the splash and the stage where play stopped (the furthest a win has opened), records the
// next level and the furthest on a win, and moves on (or replays) when the player asks.
class MainController : public ProjectUtility::Engine::Core::ControllerRelated::Controller {
 public:
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  using NotificationParam = ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;

  MainController() { type = ProjectUtility::Engine::Editable::ControllerRelated::ControllerType::MainController; }

  // 60 fps, LoadGame (everything up to the start of stage creation runs inside it), haptics.
  void Start() override;
  void LoadGame();
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  // Start-up: play resumes at the furthest stage opened, within the stage list.
  static void ContinueWherePlayStopped(ProjectUtility::Engine::Editable::DataRelated::LevelCommonData& progress,
                                       const ProjectUtility::Engine::Editable::DataRelated::StageData* stageData);

 private:
  bool started_ = false;  // the first GameLoaded has been handled
};

}  // namespace Vantrel::Scripts::ControllerRelated
