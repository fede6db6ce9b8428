#include "game/flow/MainController.h"

#include <algorithm>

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

void MainController::ContinueWherePlayStopped(ProjectUtility::Engine::Editable::DataRelated::LevelCommonData& progress,
                                              const ProjectUtility::Engine::Editable::DataRelated::StageData* stageData) {
  const int32_t count = stageData ? static_cast<int32_t>(stageData->stages.size()) : 0;
  // The furthest stage a win has opened; a save from before it was kept knows only the
  // level it was on, which is then the furthest.
  const int32_t furthest = std::max(progress.CurrentLevel(), progress.CurrentLevelActual());
  if (furthest != progress.CurrentLevelActual() && !(stageData && stageData->oneLevel))
    progress.CurrentLevelActual(furthest);
  // A list shorter than when the save was written still has a last stage to play; what the
  // save holds stays as it is, should the list grow again.
  progress.CurrentLevel(std::clamp(furthest, 0, std::max(count - 1, 0)));
  progress.IsTutorialOver(false);
}

void MainController::OnNotificationReceived(Notification notification, NotificationParam* param) {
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
      if (progress) ContinueWherePlayStopped(*progress, app->GetStageData());
      app->Notify(Notification::SplashLoad);
      app->Notify(Notification::CreateGameStage);
      break;

    case Notification::LevelComplete:
      Eng::Log::Info("level complete");
      app->Notify(Notification::DisableInput);
      if (progress) {
        progress->NextLevel(progress->CurrentLevel() + 1);
        // A win opens the stage after it, for good (a level played on its own opens none).
        const auto* stageData = app->GetStageData();
        if (stageData && !stageData->oneLevel) {
          if (progress->NextLevel() > progress->CurrentLevelActual()) progress->CurrentLevelActual(progress->NextLevel());
          if (progress->NextLevel() >= static_cast<int32_t>(stageData->stages.size()) && !progress->AreLevelsExhausted())
            progress->AreLevelsExhausted(true);
        }
      }
      break;

    case Notification::ContinueToNextLevel:
      if (auto* game = app->GetGameData()) game->instantStart = false;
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

    case Notification::PlayStage: {
      const auto* stageData = app->GetStageData();
      const int32_t count = stageData ? static_cast<int32_t>(stageData->stages.size()) : 0;
      if (!progress || !param || !param->intData || param->intData->empty()) break;
      const int32_t stage = param->intData->front();
      if (stage < 0 || stage >= count) break;
      if (auto* game = app->GetGameData()) game->instantStart = false;
      progress->CurrentLevel(stage);
      progress->NextLevel(stage);
      app->Notify(Notification::ResetStageData);
      break;
    }

    case Notification::ReplaySameLevel:
      if (auto* game = app->GetGameData()) game->instantStart = true;
      if (progress) progress->NextLevel(progress->CurrentLevel());
      app->Notify(Notification::ResetStageData);
      break;

    default: break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
