#pragma once
// What the three analytics reporters share: they turn the bus into level starts, wins and
// losses, and every level started ends in exactly one win or one loss. A level can end in
// more than one way at once (a block sinks while the character walks onto the target, a
// guard's catch on a level already lost), and the player can leave it before any end is
// announced (a retry during the death sequence, which takes the GameOver with the level):
// the first end counts, and a level torn down without one is reported lost when it goes.
#include "framework/Framework.h"

namespace Vantrel::Scripts::ControllerRelated {

// N is the level the player sees (index + 1), I the index, D the duration cut to whole
// seconds.
struct LevelReport {
  int index = 0;
  int duration = 0;
  int Number() const { return index + 1; }
  // The level being played and the recorded duration.
  static LevelReport Current();
};

class ProgressionReporter : public Controller {
 public:
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  // A level has been started and has not yet been reported won or lost.
  bool levelOpen() const { return open_; }

 protected:
  virtual void ReportStart(const LevelReport& level) = 0;
  virtual void ReportComplete(const LevelReport& level) = 0;
  virtual void ReportFail(const LevelReport& level) = 0;

 private:
  // The level as it stood when it was left: its index from the start, and the duration up
  // to the end already recorded (a guard's catch) or else up to now.
  LevelReport Abandoned() const;

  bool open_ = false;
  int startedIndex_ = 0;
};

}  // namespace Vantrel::Scripts::ControllerRelated
