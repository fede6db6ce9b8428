/*
 * Forwards app activation and level results to the social SDK. Activation happens on Awake and
 * again whenever the app returns from a pause; the level reports send the level's index as a text
 * parameter and no event value.
 */
#include "game/analytics/FacebookController.h"

#include <string>

#include "engine/services/AnalyticsClients.h"

namespace Vantrel::Scripts::ControllerRelated {

using Eng::Analytics::SocialAppEvents;

void FacebookController::Awake() { Activate(); }

void FacebookController::OnApplicationPause(bool paused) {
  if (!paused) Activate();
}

void FacebookController::Activate() {
  SocialAppEvents& sdk = SocialAppEvents::Instance();
  // Activation has to follow initialisation, so on the first run it is passed along as the
  // callback of Init.
  if (sdk.IsInitialized())
    sdk.ActivateApp();
  else
    sdk.Init([] { SocialAppEvents::Instance().ActivateApp(); });
}

void FacebookController::ReportStart(const LevelReport& r) {
  SocialAppEvents::Instance().LogAppEvent("Level Start", std::nullopt, {{"Level", std::to_string(r.index)}});
}

// Sends two events in a fixed order, with the index under a different key in each.
void FacebookController::ReportComplete(const LevelReport& r) {
  SocialAppEvents& sdk = SocialAppEvents::Instance();
  const std::string index = std::to_string(r.index);
  sdk.LogAppEvent("Level Duration", std::nullopt, {{"fb_level", index}});
  sdk.LogAppEvent("Level Complete", std::nullopt, {{"Level", index}});
}

void FacebookController::ReportFail(const LevelReport& r) {
  SocialAppEvents& sdk = SocialAppEvents::Instance();
  const std::string index = std::to_string(r.index);
  sdk.LogAppEvent("Level Duration", std::nullopt, {{"fb_level", index}});
  sdk.LogAppEvent("Level Fail", std::nullopt, {{"Level", index}});
}

}  // namespace Vantrel::Scripts::ControllerRelated
