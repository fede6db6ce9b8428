/*
 * Turns bus notifications into start and end reports, paired by an open flag and the index
 * remembered at the start. PlayGame raises the flag, the first end lowers it, and later ends find
 * it down and are dropped. Announced ends read the live game data; a level left without one is
 * reported from the remembered index.
 */
#include "game/analytics/ProgressionReporter.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

namespace {

// Towards zero; a clock that went wrong (NaN, huge) must not turn into undefined behaviour
// in the conversion.
int WholeSeconds(float seconds) {
  const float d = std::trunc(seconds);
  // The bound is strict because the largest int rounds up to 2^31 as a float, which no int can
  // hold; 12.9 gives 12.
  if (std::isfinite(d) && std::fabs(d) < static_cast<float>(std::numeric_limits<int>::max())) return static_cast<int>(d);
  return 0;
}

}  // namespace

LevelReport LevelReport::Current() {
  LevelReport r;
  ApplicationGame* root = GameElement::App();
  if (!root) return r;
  if (auto* progress = root->GetLevelData()) r.index = progress->CurrentLevel();
  if (GameData* gd = root->GetGameData()) r.duration = WholeSeconds(gd->levelDuration);
  return r;
}

LevelReport ProgressionReporter::Abandoned() const {
  LevelReport r;
  r.index = startedIndex_;
  ApplicationGame* root = App();
  GameData* gd = root ? root->GetGameData() : nullptr;
  if (!gd) return r;
  // An end time before the start belongs to an earlier run: with end 40, start 50 and now 62.5,
  // the report says 12 seconds.
  const bool endRecorded = gd->levelEndtime >= gd->levelStartTime;
  r.duration = WholeSeconds(endRecorded ? gd->levelDuration
                                        : static_cast<float>(Eng::Time::unscaledTime) - gd->levelStartTime);
  return r;
}

void ProgressionReporter::OnNotificationReceived(Notification notification, NotificationParam*) {
  switch (notification) {
    case Notification::PlayGame: {
      if (open_) ReportFail(Abandoned());  // started again without an end: the first one is lost
      const LevelReport level = LevelReport::Current();
      open_ = true;
      startedIndex_ = level.index;
      ReportStart(level);
      break;
    }
    case Notification::LevelComplete:
      if (!open_) return;
      // Lowered before reporting, so an end raised during the report cannot count twice.
      open_ = false;
      ReportComplete(LevelReport::Current());
      break;
    case Notification::GameOver:
      if (!open_) return;
      open_ = false;
      ReportFail(LevelReport::Current());
      break;
    case Notification::ResetStageData:
      if (!open_) return;
      open_ = false;
      ReportFail(Abandoned());
      break;
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
