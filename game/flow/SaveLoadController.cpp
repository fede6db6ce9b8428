#include "game/flow/SaveLoadController.h"

#include "engine/core/Log.h"
#include "framework/core/ApplicationGame.h"
#include "framework/data/CommonData.h"
#include "game/flow/FileIO.h"

namespace Vantrel::Scripts::ControllerRelated {

using DataRelated::FileIO;
using ProjectUtility::Engine::Editable::DataRelated::SaveGame;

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
    case Notification::SaveGame: SaveData(); break;
    default: break;
  }
}

void SaveLoadController::LoadData() {
  if (LevelCommonData* data = Progress()) {
    if (!FileIO::FileExists()) {
      data->SetDefault();
      SaveData();
    } else {
      std::string text;
      SaveGame loaded;
      if (FileIO::TryReadData(text) && SaveGame::FromJson(text, loaded)) {
        data->game = loaded;
      } else {
        // Keep the broken file for inspection, start over from the defaults.
        const std::string path = FileIO::FilePath();
        const bool moved = FileIO::SetAside();
        Eng::Log::Error("save file " + path + " cannot be read; " +
                        (moved ? "set aside as " + path + FileIO::kCorruptSuffix : std::string("could not set it aside")) +
                        ", starting from the defaults");
        data->SetDefault();
        SaveData();
      }
    }
  }
  if (auto* app = App())
    if (auto* centre = app->GetNotificationCenter()) centre->Notify(Notification::GameLoaded);
}

bool SaveLoadController::SaveData() {
  LevelCommonData* data = Progress();
  if (!data) return false;
  return FileIO::WriteData(data->GetDataInString());
}

void SaveLoadController::OnApplicationPause(bool paused) {
  if (!paused) return;
  LevelCommonData* data = Progress();
  if (!data || !data->isDataChanged) return;
  // A failed write keeps the changes pending, so the next background save tries again.
  if (SaveData()) data->isDataChanged = false;
}

}  // namespace Vantrel::Scripts::ControllerRelated
