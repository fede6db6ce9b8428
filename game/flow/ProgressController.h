#pragma once
#include <cstdint>
#include <string>

#include "framework/core/Controller.h"

namespace Vantrel::Scripts::ControllerRelated {

// Keeps what each stage has given the player: the best win (most stars, fewest moves) and
// which of its stars have paid their coin. A star pays once per stage: taken again on a
// retry or a replay it adds nothing. So does a win in par moves or fewer (the designer's
// parCoins), known by the best win kept. Placed before the save/load controller, so that what
// a win records is in the save written when the level ends.
class ProgressController : public ProjectUtility::Engine::Core::ControllerRelated::Controller {
 public:
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  using NotificationParam = ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  // The name the results of the stage in play are kept under (empty without one).
  static std::string CurrentStageName();

 private:
  void RecordWin();
  void PayStar(NotificationParam* param);
  static int32_t PaidNow();
  int32_t paidAtStart_ = 0;  // the stage's paid stars when this attempt began
};

}  // namespace Vantrel::Scripts::ControllerRelated
