#include "framework/notification/NotificationCenter.h"

#include "framework/core/ApplicationGame.h"

namespace ProjectUtility::Engine::Core::NotificationRelated {

void NotificationCenter::Awake() {
  UnlockNotificationStatus();
  notificationQueue.clear();
  AttachToRoot();
}

void NotificationCenter::AttachToRoot() {
  if (controllers) return;
  if (ApplicationGame* root = App()) controllers = &root->controllers;
}

void NotificationCenter::Notify(Notification notification, NotificationParam* param) {
  if (status == NotificationStatus::Unlocked) {
    NotifyAllControllers(notification, param);
    return;
  }
  // A raw payload usually lives on the sender's stack and is gone by the unlock: what
  // waits in the queue is a copy of it.
  if (param && param->shouldQueue)
    notificationQueue.push_back({notification, std::make_shared<NotificationParam>(*param)});
}

void NotificationCenter::Notify(Notification notification, std::shared_ptr<NotificationParam> param) {
  if (status == NotificationStatus::Unlocked) {
    NotifyAllControllers(notification, param.get());
    return;
  }
  if (param && param->shouldQueue) notificationQueue.push_back({notification, std::move(param)});
}

void NotificationCenter::LockNotification() { status = NotificationStatus::Locked; }

void NotificationCenter::UnlockNotificationStatus() {
  status = NotificationStatus::Unlocked;
  while (!notificationQueue.empty()) {
    NotificationQueue entry = std::move(notificationQueue.front());
    notificationQueue.pop_front();
    NotifyAllControllers(entry.notification, entry.param.get());
  }
}

void NotificationCenter::NotifyAllControllers(Notification notification, NotificationParam* param) {
  if (!controllers) return;
  // By index, reading the count again each step: a controller appended during delivery
  // receives this notification too.
  for (size_t i = 0; i < controllers->size(); ++i) {
    ControllerRelated::Controller* c = (*controllers)[i].Get();
    if (!c) continue;  // destroyed since it was listed
    c->OnNotificationReceived(notification, param);
  }
}

}  // namespace ProjectUtility::Engine::Core::NotificationRelated
