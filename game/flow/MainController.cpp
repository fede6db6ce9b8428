#include "game/flow/MainController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Haptics.h"
#include "framework/core/ApplicationGame.h"
#include "framework/data/GameData.h"
#include "framework/data/StageData.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

void MainController::Start() {
  Eng::Time::targetFrameRate = 60;
  LoadGame();
  Eng::Haptics::Initialise();
}

void MainController::LoadGame() {
  if (auto* app = App())
    if (auto* centre = app->GetNotificationCenter()) centre->Notify(Notification::LoadGame);
}

void MainController::OnNotificationReceived(Notification notification, NotificationParam*) {
  auto* app = App();
  if (!app) return;
  auto* progress = app->GetLevelData();
  switch (notification) {
    case Notification::GameLoaded:
      // The run starts once: a second GameLoaded would reset the level number under the
      // level being played and ask for another board.
      if (started_) return;
      started_ = true;
      if (auto* game = app->GetGameData()) game->splashLoadComplete = false;
      if (progress) {
        progress->CurrentLevel(0);
        progress->IsTutorialOver(false);
      }
      app->Notify(Notification::SplashLoad);
      app->Notify(Notification::CreateGameStage);
      break;

    case Notification::LevelComplete:
      Eng::Log::Info("level complete");
      app->Notify(Notification::DisableInput);
      if (progress) progress->NextLevel(progress->CurrentLevel() + 1);
      break;

    case Notification::ContinueToNextLevel:
      if (progress) {
        progress->CurrentLevel(progress->NextLevel());
        const auto* stageData = app->GetStageData();
        const int32_t count = stageData ? static_cast<int32_t>(stageData->stages.size()) : 0;
        // A saved nextLevel below 0 (a damaged or hand-edited save) is no stage either.
        if (progress->CurrentLevel() < 0 || progress->CurrentLevel() >= count) {
          int32_t fallBack = progress->fallBackLevel;
          // A designer value outside the list would send stage creation past its end.
          if (fallBack < 0 || fallBack >= count) {
            Eng::Log::Warning("fallBackLevel " + std::to_string(fallBack) + " is not a stage index; playing stage 0");
            fallBack = 0;
          }
          progress->CurrentLevel(fallBack);
        }
      }
      app->Notify(Notification::ResetStageData);
      break;

    case Notification::ReplaySameLevel:
      if (progress) progress->NextLevel(progress->CurrentLevel());
      app->Notify(Notification::ResetStageData);
      break;

    default: break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
