#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/Controller.h"
#include "framework/core/GameElement.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationParam.h"

namespace ProjectUtility::Engine::Core::NotificationRelated {

using Editable::NotificationRelated::Notification;
using ControllerList = std::vector<Eng::Ref<ControllerRelated::Controller>>;

enum class NotificationStatus : int32_t { Unlocked = 0, Locked = 1 };

// A notification held back while the centre is locked. A payload passed as a shared_ptr
// is kept itself; one passed by raw pointer is copied when it is queued.
struct NotificationQueue {
  Notification notification = Notification::None;
  std::shared_ptr<NotificationParam> param;
};

// The bus. Delivery is synchronous and re-entrant: a notification sent from inside a
// handler reaches the whole list before the sending call returns, and then the outer
// delivery goes on with the next controller.
class NotificationCenter : public GameElementRelated::GameElement {
 public:
  // The root's own list (not a copy), taken when the centre wakes.
  ControllerList* controllers = nullptr;
  std::deque<NotificationQueue> notificationQueue;
  NotificationStatus status = NotificationStatus::Unlocked;

  void Awake() override;

  // Unlocked: delivered now. Locked: queued when `param` asks for it (shouldQueue),
  // otherwise dropped for good. A raw payload is only borrowed for an immediate delivery;
  // the queue keeps a copy of it, so the sender's object may go as soon as Notify returns.
  // A sender that wants receivers to see its own object after the unlock passes a
  // shared_ptr.
  void Notify(Notification notification, NotificationParam* param = nullptr);
  void Notify(Notification notification, std::shared_ptr<NotificationParam> param);

  void LockNotification();
  // Unlocks, then delivers the queue oldest first, including entries queued meanwhile.
  void UnlockNotificationStatus();
  void NotifyAllControllers(Notification notification, NotificationParam* param);

  bool isNotificationsQueued() const { return !notificationQueue.empty(); }

  // Takes the root's list if it has none yet (the root may wake after the centre).
  void AttachToRoot();
};

}  // namespace ProjectUtility::Engine::Core::NotificationRelated
