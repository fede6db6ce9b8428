/*
 * Serves as the root through which notifications, locks and controller lookups pass. Awake
 * registers it and settles which centre is used; while there is no centre, the forwarding calls do
 * nothing.
 */
#include "framework/core/ApplicationGame.h"

#include "framework/controllers/PauseResumeController.h"

namespace ProjectUtility::Engine::Core {

void ApplicationGame::Awake() {
  GameElementRelated::GameElement::Register(this);
  // An assigned centre wins, then one already on this object, and only then is a new one added.
  // Attaching comes last because it needs the chosen centre.
  if (!notificationCenter) {
    auto* centre = gameObject().GetComponent<NotificationRelated::NotificationCenter>();
    notificationCenter = centre ? centre : &gameObject().AddComponent<NotificationRelated::NotificationCenter>();
  }
  notificationCenter->AttachToRoot();
}

ControllerRelated::Controller* ApplicationGame::GetController(Editable::ControllerRelated::ControllerType type) const {
  for (const auto& ref : controllers)
    if (Controller* c = ref.Get(); c && c->type == type) return c;
  return nullptr;
}

void ApplicationGame::SetControllers(const std::vector<Controller*>& list) {
  // Replaced in place: the centre holds this very list object.
  controllers.assign(list.begin(), list.end());
}

void ApplicationGame::Notify(Notification notification, NotificationParam* param) {
  if (auto* centre = notificationCenter.Get()) centre->Notify(notification, param);
}

void ApplicationGame::Notify(Notification notification, std::shared_ptr<NotificationParam> param) {
  if (auto* centre = notificationCenter.Get()) centre->Notify(notification, std::move(param));
}

bool ApplicationGame::IsGamePaused() const {
  auto* c = GetController(Editable::ControllerRelated::ControllerType::PauseResumeController);
  // A missing controller, or one of another class carrying this type, gives null here and the game
  // counts as not paused.
  auto* pause = dynamic_cast<Editable::ControllerRelated::PauseResumeController*>(c);
  return pause ? pause->IsPaused() : false;
}

void ApplicationGame::LockNotification() {
  if (auto* centre = notificationCenter.Get()) centre->LockNotification();
}

void ApplicationGame::UnlockNotification() {
  if (auto* centre = notificationCenter.Get()) centre->UnlockNotificationStatus();
}

}  // namespace ProjectUtility::Engine::Core
