#pragma once
#include "framework/core/Controller.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

// Loads the save on LoadGame (or writes the defaults on a first start), answers GameLoaded,
// and writes the file on SaveGame and when the application goes to the background with
// changes pending.
class SaveLoadController : public ProjectUtility::Engine::Core::ControllerRelated::Controller {
 public:
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  using NotificationParam = ProjectUtility::Engine::Core::NotificationRelated::NotificationParam;
  using LevelCommonData = ProjectUtility::Engine::Editable::DataRelated::LevelCommonData;

  SaveLoadController() { type = ProjectUtility::Engine::Editable::ControllerRelated::ControllerType::SaveLoadController; }

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
  // Reads the file into the progress container, then sends GameLoaded, in every case:
  // no file gives the defaults (written at once); a file that cannot be read or parsed is
  // set aside as "gameData.pel.corrupt", logged, and replaced by the defaults.
  void LoadData();
  // False when the file could not be written.
  bool SaveData();
  void OnApplicationPause(bool paused) override;

  // The LevelCommonData beside the root's commonData (the root's levelCommonData as a
  // fallback); null when the scene has none.
  LevelCommonData* Progress() const;
};

}  // namespace Vantrel::Scripts::ControllerRelated
