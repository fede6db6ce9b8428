/*
 * Forwards each level start, win and loss decided by the base class to the game-analytics client;
 * the three overrides differ only in the status they hand to one shared helper, and the report's
 * duration is not sent.
 */
#include "game/analytics/GameAnalyticsController.h"

#include <string>

#include "engine/services/AnalyticsClients.h"

namespace Vantrel::Scripts::ControllerRelated {

using Eng::Analytics::GameAnalyticsClient;
using Eng::Analytics::ProgressionStatus;

namespace {
void Progression(ProgressionStatus status, const LevelReport& r) {
  // Uses the number the player sees, so index 0 goes out as "Level1".
  GameAnalyticsClient::Instance().NewProgressionEvent(status, "Level" + std::to_string(r.Number()));
}
}  // namespace

void GameAnalyticsController::Awake() { GameAnalyticsClient::Instance().Initialize(); }

void GameAnalyticsController::ReportStart(const LevelReport& r) { Progression(ProgressionStatus::Start, r); }
void GameAnalyticsController::ReportComplete(const LevelReport& r) { Progression(ProgressionStatus::Complete, r); }
void GameAnalyticsController::ReportFail(const LevelReport& r) { Progression(ProgressionStatus::Fail, r); }

}  // namespace Vantrel::Scripts::ControllerRelated
