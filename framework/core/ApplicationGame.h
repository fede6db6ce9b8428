#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/controllers/ControllerType.h"
#include "framework/core/Controller.h"
#include "framework/notification/NotificationCenter.h"

namespace ProjectUtility::Engine::Core::TimerRelated {
class CoroutineHandler;
}
namespace ProjectUtility::Engine::Editable::DataRelated {
class CommonData;
class LevelCommonData;
class TimerData;
class StageData;
class GameData;
}  // namespace ProjectUtility::Engine::Editable::DataRelated

namespace ProjectUtility::Engine::Core {

// The application root: the bus, the ordered controller list and the shared containers.
// It lives for the whole run; the scene assembly fills its fields.
class ApplicationGame : public Eng::Component {
 public:
  using Notification = Editable::NotificationRelated::Notification;
  using NotificationParam = NotificationRelated::NotificationParam;
  using Controller = ControllerRelated::Controller;

  Eng::Ref<NotificationRelated::NotificationCenter> notificationCenter;
  // Delivery order. The centre delivers from this very list.
  NotificationRelated::ControllerList controllers;
  Eng::Ref<Eng::SceneObject> controllerObject;
  Eng::Ref<TimerRelated::CoroutineHandler> coroutineHandler;
  Eng::Ref<Editable::DataRelated::CommonData> commonData;
  Eng::Ref<Editable::DataRelated::LevelCommonData> levelCommonData;
  Eng::Ref<Editable::DataRelated::TimerData> timerData;
  Eng::Ref<Editable::DataRelated::StageData> stageData;
  Eng::Ref<Editable::DataRelated::GameData> gameData;

  // Registers as the root and makes sure a centre exists on this object.
  void Awake() override;

  // The first controller in list order carrying `type`, or null.
  Controller* GetController(Editable::ControllerRelated::ControllerType type) const;
  NotificationRelated::NotificationCenter* GetNotificationCenter() const { return notificationCenter.Get(); }
  NotificationRelated::ControllerList& GetAllControllers() { return controllers; }
  void SetControllers(const std::vector<Controller*>& list);
  TimerRelated::CoroutineHandler* GetCoroutineHandler() const { return coroutineHandler.Get(); }

  void Notify(Notification notification, NotificationParam* param = nullptr);
  void Notify(Notification notification, std::shared_ptr<NotificationParam> param);
  bool IsGamePaused() const;
  void LockNotification();
  void UnlockNotification();

  Editable::DataRelated::CommonData* GetData() const { return commonData.Get(); }
  Editable::DataRelated::LevelCommonData* GetLevelData() const { return levelCommonData.Get(); }
  Editable::DataRelated::TimerData* GetTimerData() const { return timerData.Get(); }
  Editable::DataRelated::StageData* GetStageData() const { return stageData.Get(); }
  Editable::DataRelated::GameData* GetGameData() const { return gameData.Get(); }
};

}  // namespace ProjectUtility::Engine::Core
