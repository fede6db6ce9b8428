#pragma once
// Reports level starts, wins and losses to the publisher's analytics service.
#include "game/analytics/ProgressionReporter.h"

namespace Vantrel::Scripts::ControllerRelated {

class AnalyticsController : public ProgressionReporter {
 protected:
  void ReportStart(const LevelReport& level) override;
  void ReportComplete(const LevelReport& level) override;
  void ReportFail(const LevelReport& level) override;
};

}  // namespace Vantrel::Scripts::ControllerRelated
