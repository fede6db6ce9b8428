#pragma once
// Logs level events to the social network's app-event service, and activates the app
// there at start-up and whenever the application comes back to the foreground.
#include "game/analytics/ProgressionReporter.h"

namespace Vantrel::Scripts::ControllerRelated {

class FacebookController : public ProgressionReporter {
 public:
  FacebookController() { type = ControllerType::FacebookController; }

  void Awake() override;
  void OnApplicationPause(bool paused) override;

 protected:
  void ReportStart(const LevelReport& level) override;
  void ReportComplete(const LevelReport& level) override;
  void ReportFail(const LevelReport& level) override;

 private:
  void Activate();
};

}  // namespace Vantrel::Scripts::ControllerRelated
