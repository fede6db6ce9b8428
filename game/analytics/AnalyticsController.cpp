/*
 * Sends level progress to the publisher's client as progression events. The level number, and for
 * finished levels the duration, travel inside the event's text, while the last argument is 0 in
 * each call.
 */
#include "game/analytics/AnalyticsController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsClients.h"

namespace Vantrel::Scripts::ControllerRelated {

using Eng::Analytics::ProgressionStatus;
using Eng::Analytics::PublisherAnalytics;

void AnalyticsController::ReportStart(const LevelReport& r) {
  Eng::Log::Info("Track Start");
  // Level number 7 gives the text "Level Start:7"; changing the wording changes the event name
  // that is sent.
  PublisherAnalytics::Instance().TrackProgressionEvent(ProgressionStatus::Start,
                                                       "Level Start:" + std::to_string(r.Number()), 0);
}

void AnalyticsController::ReportComplete(const LevelReport& r) {
  Eng::Log::Info("Track Complete");
  PublisherAnalytics::Instance().TrackProgressionEvent(
      ProgressionStatus::Complete,
      "Level Complete:" + std::to_string(r.Number()) + " Level Duration:" + std::to_string(r.duration), 0);
}

// Has the same text layout as a win, but writes no log line.
void AnalyticsController::ReportFail(const LevelReport& r) {
  PublisherAnalytics::Instance().TrackProgressionEvent(
      ProgressionStatus::Fail, "Level Fail:" + std::to_string(r.Number()) + " Level Duration:" + std::to_string(r.duration),
      0);
}

}  // namespace Vantrel::Scripts::ControllerRelated
