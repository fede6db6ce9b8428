#include "game/analytics/FacebookController.h"

#include "engine/services/AnalyticsClients.h"
#include "game/analytics/AnalyticsController.h"

namespace Vantrel::Scripts::ControllerRelated {

using Eng::Analytics::SocialAppEvents;

void FacebookController::Awake() { Activate(); }

void FacebookController::OnApplicationPause(bool paused) {
  if (!paused) Activate();
}

void FacebookController::Activate() {
  SocialAppEvents& sdk = SocialAppEvents::Instance();
  if (sdk.IsInitialized())
    sdk.ActivateApp();
  else
    sdk.Init([] { SocialAppEvents::Instance().ActivateApp(); });
}

void FacebookController::OnNotificationReceived(Notification notification, NotificationParam*) {
  SocialAppEvents& sdk = SocialAppEvents::Instance();
  const std::string index = std::to_string(LevelReport::Current().index);
  switch (notification) {
    case Notification::PlayGame:
      sdk.LogAppEvent("Level Start", std::nullopt, {{"Level", index}});
      break;
    case Notification::LevelComplete:
      sdk.LogAppEvent("Level Duration", std::nullopt, {{"fb_level", index}});
      sdk.LogAppEvent("Level Complete", std::nullopt, {{"Level", index}});
      break;
    case Notification::GameOver:
      sdk.LogAppEvent("Level Duration", std::nullopt, {{"fb_level", index}});
      sdk.LogAppEvent("Level Fail", std::nullopt, {{"Level", index}});
      break;
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
