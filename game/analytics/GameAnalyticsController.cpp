#include "game/analytics/GameAnalyticsController.h"

#include "engine/services/AnalyticsClients.h"
#include "game/analytics/AnalyticsController.h"

namespace Vantrel::Scripts::ControllerRelated {

using Eng::Analytics::GameAnalyticsClient;
using Eng::Analytics::ProgressionStatus;

void GameAnalyticsController::Awake() { GameAnalyticsClient::Instance().Initialize(); }

void GameAnalyticsController::OnNotificationReceived(Notification notification, NotificationParam*) {
  ProgressionStatus status;
  switch (notification) {
    case Notification::PlayGame: status = ProgressionStatus::Start; break;
    case Notification::LevelComplete: status = ProgressionStatus::Complete; break;
    case Notification::GameOver: status = ProgressionStatus::Fail; break;
    default: return;
  }
  GameAnalyticsClient::Instance().NewProgressionEvent(status, "Level" + std::to_string(LevelReport::Current().Number()));
}

}  // namespace Vantrel::Scripts::ControllerRelated
