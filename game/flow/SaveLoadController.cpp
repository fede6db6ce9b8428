#include "game/flow/SaveLoadController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/core/ApplicationGame.h"
#include "framework/data/CommonData.h"
#include "framework/data/GameData.h"
#include "game/board/CoinElement.h"
#include "game/flow/FileIO.h"
#include "game/ui/SaveNoticeView.h"

namespace Vantrel::Scripts::ControllerRelated {

using DataRelated::FileIO;
using ProjectUtility::Engine::Editable::DataRelated::SaveGame;

SaveLoadController::~SaveLoadController() = default;

SaveLoadController::LevelCommonData* SaveLoadController::Progress() const {
  auto* app = App();
  if (!app) return nullptr;
  if (auto* common = app->GetData())
    if (auto* beside = common->gameObject().GetComponent<LevelCommonData>()) return beside;
  return app->GetLevelData();
}

void SaveLoadController::OnNotificationReceived(Notification notification, NotificationParam*) {
  switch (notification) {
    case Notification::LoadGame: LoadData(); break;
    // This request writes without checking isDataChanged, while the level ends below go through
    // SavePending, which writes only when that flag is set.
    case Notification::SaveGame: SaveData(); break;
    // A crash later in the session keeps what the level earned.
    case Notification::LevelComplete:
    case Notification::GameOver: SavePending(); break;
    default: break;
  }
}

void SaveLoadController::Tell(const std::string& text) {
  if (auto* view = notice.Get()) view->Show(text);
}

void SaveLoadController::LoadData() {
  if (loaded_) {
    Eng::Log::Warning("LoadGame again after the save was loaded; ignored");
    return;
  }
  // Set before LoadInto, because a missing or broken save makes LoadInto write the defaults
  // through SaveData, which refuses while loaded_ is false.
  loaded_ = true;
  // Without a progress container the file is neither locked nor read, yet GameLoaded still goes
  // out. It is sent after the load, so its listeners find the loaded values in place.
  if (LevelCommonData* data = Progress()) LoadInto(*data);
  if (auto* app = App())
    if (auto* centre = app->GetNotificationCenter()) centre->Notify(Notification::GameLoaded);
}

void SaveLoadController::LoadInto(LevelCommonData& data) {
  const std::string folder = Eng::Storage::DataFolder();
  const std::string path = FileIO::FilePath();
  std::string why;
  bool heldElsewhere = false;
  lock_ = Eng::FolderLock::Take(folder, FileIO::kLockName, &heldElsewhere, &why);
  if (lock_) {
    FileIO::RemoveLeftovers();
  } else if (heldElsewhere) {
    // Two copies writing one save in turn would each throw away the other's progress.
    canSave_ = false;
    waitingForLock_ = true;
    Eng::Log::Warning("another copy of Vantrel is using " + folder +
                      "; this copy reads the save but does not write it");
    Tell(kElsewhereNotice);
  } else {
    // Without the lock this copy cannot know that no other copy writes the same save (a
    // folder in the lock's place, a link, a file system without locks): writing anyway could
    // put stale progress over newer, so it only reads.
    canSave_ = false;
    Eng::Log::Error("cannot lock the data folder " + folder + " (" + FileIO::kLockName + ": " + why +
                    "); this copy reads the save but does not write it");
    Tell(kNotSavedNotice);
  }

  std::string text;
  const Eng::ReadResult read = FileIO::Read(text);
  switch (read.status) {
    case Eng::ReadStatus::Missing:
      data.SetDefault();
      SaveData();
      break;
    case Eng::ReadStatus::Unreadable:
      // Not a broken save, only one we cannot reach now: it stays as it is.
      canSave_ = false;
      Eng::Log::Error("save file " + path + " cannot be read (" + read.reason +
                      "); playing with the defaults, and the file is left as it is");
      data.SetDefault();
      Tell(kNotSavedNotice);
      break;
    case Eng::ReadStatus::TooLarge: StartOver(data, "it is " + read.reason); break;
    case Eng::ReadStatus::Ok: {
      SaveGame loaded;
      std::vector<std::string> defaulted, missing;
      if (!SaveGame::FromJson(text, loaded, data.DefaultRecord(), &defaulted, &missing)) {
        StartOver(data, "it is not a JSON object");
        break;
      }
      data.game = loaded;
      onDisk_ = text;
      auto list = [](const std::vector<std::string>& keys) {
        std::string out;
        for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
        return out;
      };
      // A save from before a member existed lacks it: nothing is wrong with the file.
      if (!missing.empty())
        Eng::Log::Info("save file " + path + ": " + list(missing) + " not in the file, so they take their defaults");
      if (defaulted.empty()) break;
      const std::string keys = list(defaulted);
      std::string error;
      const std::string kept = FileIO::KeepAside(&error);
      if (kept.empty()) {
        canSave_ = false;
        Eng::Log::Error("save file " + path + ": " + keys + " unusable, and the file could not be kept (" +
                        error + "); it will not be written over");
        Tell(kNotSavedNotice);
      } else {
        Eng::Log::Warning("save file " + path + ": " + keys + " unusable, so they take their defaults; " +
                          "the file as it was is kept as " + kept);
      }
      break;
    }
  }

  savedSettings_ = SettingsOf(data);

  if (auto* app = App())
    if (auto* gd = app->GetGameData())
      if (auto* counter = gd->coinElement.Get()) counter->ShowBalance(data.Coins());
}

// KeepAside must come before SaveData, which replaces the broken file with the defaults. The
// defaults are set in both outcomes, so play goes on even when nothing may be written.
void SaveLoadController::StartOver(LevelCommonData& data, const std::string& why) {
  const std::string path = FileIO::FilePath();
  std::string error;
  const std::string kept = FileIO::KeepAside(&error);
  data.SetDefault();
  if (kept.empty()) {
    canSave_ = false;
    Eng::Log::Error("save file " + path + " cannot be used (" + why + ") nor kept aside (" + error +
                    "); playing with the defaults, and the file is left as it is");
    Tell(kNotSavedNotice);
    return;
  }
  Eng::Log::Error("save file " + path + " cannot be used (" + why + "); kept as " + kept +
                  ", starting from the defaults");
  SaveData();
}

bool SaveLoadController::HoldsLock() {
  if (!lock_) return false;
  if (lock_->StillHeld()) return true;
  // The lock file or the whole folder went away under the game. Taking the lock afresh
  // tells whether another copy has come in since; if none has, play goes on being saved.
  const std::string folder = Eng::Storage::DataFolder();
  bool heldElsewhere = false;
  std::string why;
  lock_ = Eng::FolderLock::Take(folder, FileIO::kLockName, &heldElsewhere, &why);
  if (lock_) {
    Eng::Log::Warning("the lock on " + folder + " was removed while the game ran; taken again");
    return true;
  }
  canSave_ = false;
  waitingForLock_ = heldElsewhere;
  Eng::Log::Error("the lock on " + folder + " was removed while the game ran and cannot be taken again (" + why +
                  "); this copy no longer writes the save");
  Tell(heldElsewhere ? kElsewhereNotice : kNotSavedNotice);
  return false;
}

bool SaveLoadController::SaveData() {
  LevelCommonData* data = Progress();
  if (!data || !loaded_ || !canSave_ || !HoldsLock()) return false;
  std::string text = data->GetDataInString();
  if (!onDisk_.empty() && text == onDisk_ && FileIO::FileExists()) {
    savedSettings_ = SettingsOf(*data);
    return true;
  }
  std::string error;
  if (FileIO::WriteData(text, &error)) {
    savedSettings_ = SettingsOf(*data);
    onDisk_ = std::move(text);
    return true;
  }
  onDisk_.clear();  // what the failed write left is not known
  // The storage layer has logged the reason; the player hears of it too.
  Tell(kNotSavedNotice);
  return false;
}

void SaveLoadController::SavePending() {
  LevelCommonData* data = Progress();
  // The flag is cleared only after a successful write. In a session that may not save, it stays
  // set and each attempt ends early in SaveData.
  if (!data || !data->isDataChanged) return;
  // A failed write keeps the changes pending, so the next save tries again.
  if (SaveData()) data->isDataChanged = false;
}

void SaveLoadController::OnApplicationPause(bool paused) {
  // Only going to the background saves. Mobile systems may end a paused application without
  // another call, so this can be the last chance to write.
  if (paused) SavePending();
}

SaveLoadController::Settings SaveLoadController::SettingsOf(const LevelCommonData& data) {
  return {data.IsMusicOn(), data.IsSfxOn(), data.IsVibrationOn(), data.IsReduceMotionOn()};
}

bool SaveLoadController::TryTakeOver() {
  if (!waitingForLock_) return false;
  LevelCommonData* data = Progress();
  if (!data) return false;
  const std::string folder = Eng::Storage::DataFolder();
  bool heldElsewhere = false;
  std::string why;
  std::unique_ptr<Eng::FolderLock> lock = Eng::FolderLock::Take(folder, FileIO::kLockName, &heldElsewhere, &why);
  if (!lock) return false;
  // What the other copy saved last is the player's progress; this session keeps only its
  // place in the levels.
  std::string text;
  SaveGame saved;
  if (!FileIO::Read(text) || !SaveGame::FromJson(text, saved, data->DefaultRecord())) {
    // Not a save this copy can build on: leave it to the next start, which sets it aside.
    waitingForLock_ = false;
    Eng::Log::Warning("the other copy of Vantrel closed, but the save it left cannot be used as it is; "
                      "this copy still does not write it");
    return false;
  }
  onDisk_ = text;
  const SaveGame live = data->game;
  saved.currentLevel = live.currentLevel;
  saved.currentLevelActual = live.currentLevelActual;
  saved.nextLevel = live.nextLevel;
  saved.currentTutorialValue = live.currentTutorialValue;
  saved.isTutorialOver = live.isTutorialOver;
  data->game = saved;
  savedSettings_ = SettingsOf(*data);
  lock_ = std::move(lock);
  FileIO::RemoveLeftovers();
  canSave_ = true;
  waitingForLock_ = false;
  Eng::Log::Warning("the other copy of Vantrel closed; this copy took over the save from " + folder +
                    " and saves from now on");
  if (auto* app = App()) {
    if (auto* gd = app->GetGameData())
      if (auto* counter = gd->coinElement.Get()) counter->ShowBalance(data->Coins());
    // A save was loaded: the switches and the sound follow it (the run itself started once
    // and does not start again).
    if (auto* centre = app->GetNotificationCenter()) centre->Notify(Notification::GameLoaded);
  }
  return true;
}

void SaveLoadController::LateUpdate() {
  if (loaded_ && waitingForLock_ && Eng::Time::unscaledTime >= nextLockTry_) {
    nextLockTry_ = Eng::Time::unscaledTime + 1.0;
    TryTakeOver();
  }
  if (!loaded_ || !canSave_) return;
  LevelCommonData* data = Progress();
  if (data && data->isDataChanged && !(SettingsOf(*data) == savedSettings_)) SavePending();
}

}  // namespace Vantrel::Scripts::ControllerRelated
