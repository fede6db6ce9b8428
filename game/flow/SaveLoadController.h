#pragma once
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/storage/Storage.h"
#include "framework/core/Controller.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::UI {
class SaveNoticeView;
}

namespace Vantrel::Scripts::ControllerRelated {

// Loads the save on LoadGame (or writes the defaults on a first start), answers GameLoaded,
// and writes the file on SaveGame, when a level ends (won or lost) and when the application
// goes to the background, each time with changes pending.
//
// Nothing the player has is ever written over: a save that cannot be read is left alone,
// a broken one is kept under a name of its own before the defaults replace it, and a copy
// of the game that does not hold the data folder's lock (another copy has it, or it cannot
// be taken, or it was lost while playing) plays without saving. In
// each of those cases, and whenever a write fails, the reason goes to the log and the
// player sees a short notice.
class SaveLoadController : public ProjectUtility::Engine::Core::ControllerRelated::Controller {
 public:
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  using NotificationParam = ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;
  using LevelCommonData = ProjectUtility::Engine::Editable::DataRelated::LevelCommonData;

  static constexpr const char* kNotSavedNotice = "Progress could not be saved";
  static constexpr const char* kElsewhereNotice = "Vantrel is open elsewhere: progress here is not saved";

  SaveLoadController() { type = ProjectUtility::Engine::Editable::ControllerRelated::ControllerType::SaveLoadController; }
  ~SaveLoadController() override;

  // Where the player is told; may be empty (tests, tools).
  Eng::Ref<Vantrel::Scripts::UI::SaveNoticeView> notice;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
  // Once per run: reads the file into the progress container, then sends GameLoaded, in
  // every case. A later LoadGame is ignored: reading again would drop what was played.
  void LoadData();
  // False when nothing was written (a failed write, or a session that may not save).
  bool SaveData();
  void OnApplicationPause(bool paused) override;
  // A setting the player switched reaches the file at the end of that frame: a page that is
  // reloaded or a process that is killed right after keeps it.
  void LateUpdate() override;

  // A copy that found the save held by another copy (another tab, another process) takes
  // it over once that one closes: the save as the other left it, with this session's place
  // in the levels, and from then on this copy saves. Tried about once a second.
  bool TryTakeOver();

  // Whether this session writes the file at all.
  bool CanSave() const { return canSave_; }

  // The LevelCommonData beside the root's commonData (the root's levelCommonData as a
  // fallback); null when the scene has none.
  LevelCommonData* Progress() const;

 private:
  // Writes when changes are pending and clears them once they are on disk.
  void SavePending();
  // Whether this copy still holds the data folder's lock, taking it again when it was
  // removed and nobody else has it; when it cannot be sure, saving stops for the session.
  bool HoldsLock();
  void Tell(const std::string& text);
  void LoadInto(LevelCommonData& data);
  // A broken save: kept aside, then the defaults. Without a copy kept, nothing is written.
  void StartOver(LevelCommonData& data, const std::string& why);

  // The settings as the file last had them (music, sound effects, vibration, reduce motion).
  struct Settings {
    bool music = false, sfx = false, vibration = false, reduceMotion = false;
    bool operator==(const Settings&) const = default;
  };
  static Settings SettingsOf(const LevelCommonData& data);
  Settings savedSettings_;
  // The file's text as this session last read or wrote it: a save that would write the
  // same text again (an exit with nothing played) writes nothing.
  std::string onDisk_;
  bool waitingForLock_ = false;
  double nextLockTry_ = 0.0;
  bool loaded_ = false;
  bool canSave_ = true;
  std::unique_ptr<Eng::FolderLock> lock_;
};

}  // namespace Vantrel::Scripts::ControllerRelated
