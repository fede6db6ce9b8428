#pragma once
// Reports level progression to the game-analytics service.
#include "game/analytics/ProgressionReporter.h"

namespace Vantrel::Scripts::ControllerRelated {

class GameAnalyticsController : public ProgressionReporter {
 public:
  void Awake() override;

 protected:
  void ReportStart(const LevelReport& level) override;
  void ReportComplete(const LevelReport& level) override;
  void ReportFail(const LevelReport& level) override;
};

}  // namespace Vantrel::Scripts::ControllerRelated
