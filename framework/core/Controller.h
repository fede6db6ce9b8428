#pragma once
#include "framework/controllers/ControllerType.h"
#include "framework/core/GameElement.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationParam.h"

namespace ProjectUtility::Engine::Core::ControllerRelated {

// A receiver of notifications. The centre hands every notification to every controller in
// list order; a controller switches on the ones it handles and ignores the rest.
class Controller : public GameElementRelated::GameElement {
 public:
  Editable::ControllerRelated::ControllerType type = Editable::ControllerRelated::ControllerType::None;

  void Init() override { GameElement::Init(); }
  // `param` may be null: most notifications carry no payload.
  virtual void OnNotificationReceived(Editable::NotificationRelated::Notification notification,
                                      NotificationRelated::NotificationParam* param) = 0;
};

}  // namespace ProjectUtility::Engine::Core::ControllerRelated
