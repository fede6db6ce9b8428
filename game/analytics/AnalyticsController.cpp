#include "game/analytics/AnalyticsController.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsClients.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

using Eng::Analytics::ProgressionStatus;
using Eng::Analytics::PublisherAnalytics;

LevelReport LevelReport::Current() {
  LevelReport r;
  ApplicationGame* root = GameElement::App();
  if (!root) return r;
  if (auto* progress = root->GetLevelData()) r.index = progress->CurrentLevel();
  if (GameData* gd = root->GetGameData()) {
    // Towards zero; a clock that went wrong (NaN, huge) must not turn into undefined
    // behaviour in the conversion.
    const float d = std::trunc(gd->levelDuration);
    if (std::isfinite(d) && std::fabs(d) < static_cast<float>(std::numeric_limits<int>::max()))
      r.duration = static_cast<int>(d);
  }
  return r;
}

void AnalyticsController::OnNotificationReceived(Notification notification, NotificationParam*) {
  switch (notification) {
    case Notification::PlayGame: {
      Eng::Log::Info("Track Start");
      const LevelReport r = LevelReport::Current();
      PublisherAnalytics::Instance().TrackProgressionEvent(ProgressionStatus::Start,
                                                           "Level Start:" + std::to_string(r.Number()), 0);
      break;
    }
    case Notification::LevelComplete: {
      Eng::Log::Info("Track Complete");
      const LevelReport r = LevelReport::Current();
      PublisherAnalytics::Instance().TrackProgressionEvent(
          ProgressionStatus::Complete,
          "Level Complete:" + std::to_string(r.Number()) + " Level Duration:" + std::to_string(r.duration), 0);
      break;
    }
    case Notification::GameOver: {
      const LevelReport r = LevelReport::Current();
      PublisherAnalytics::Instance().TrackProgressionEvent(
          ProgressionStatus::Fail,
          "Level Fail:" + std::to_string(r.Number()) + " Level Duration:" + std::to_string(r.duration), 0);
      break;
    }
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
