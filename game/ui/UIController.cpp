#include "game/ui/UIController.h"

#include <cstdlib>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/flow/LevelCommonData.h"
#include "game/flow/GameAccess.h"

namespace Vantrel::Scripts::ControllerRelated {

using Elements::GridTile;
using Elements::LevelElement;

namespace {

using Vantrel::Scripts::Game::Data;

// The teaching line of the level on the board ("" for none).
std::string TeachLine() {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  auto* source = level ? level->gameObject().GetComponent<Board::LevelSource>() : nullptr;
  return source ? source->teach : std::string();
}

}  // namespace

void UIController::OnPressTapToStart() {
  if (ApplicationGame* root = App()) root->Notify(Notification::PlayGame);
  ComponentExtensions::Hide(tapToStartButton);
}

void UIController::RecordLevelEnd() {
  GameData* gd = Data();
  if (!gd) return;
  // The same clock the game controller reads for the start.
  gd->levelEndtime = static_cast<float>(Eng::Time::unscaledTime);
  gd->levelDuration = gd->levelEndtime - gd->levelStartTime;
}

void UIController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  ApplicationGame* root = App();
  GameData* gd = Data();
  UI::GameplayView* gameplay = gameplayView.Get();
  switch (notification) {
    case Notification::SplashLoad:
      if (Eng::SceneObject* splash = splashLoadObj.Get()) {
        if (auto* group = splash->GetComponent<Eng::CanvasGroup>()) group->alpha = 1.0f;
        ComponentExtensions::Show(splash);
      }
      scene().delayedCalls().After(
          kSplashSeconds, [this] { if (ApplicationGame* r = App()) r->Notify(Notification::HideSplash); }, false,
          LifeToken());
      break;
    case Notification::HideSplash:
      HideSplash();
      break;
    case Notification::CreateGameStage:
      if (gameplay) gameplay->ShowLevelInfo();
      break;
    case Notification::StageSetComplete:
      if (gameplay) {
        gameplay->ShowGameplayView();
        gameplay->ShowMoves(gd ? gd->levelMoves : 0);
        gameplay->SetUndoAvailable(false);
        gameplay->SetTeachLine(TeachLine());
      }
      break;
    case Notification::MoveMade:
      if (gameplay && param && param->intData && !param->intData->empty()) gameplay->ShowMoves(param->intData->front());
      if (gameplay) gameplay->SetUndoAvailable(true);
      break;
    case Notification::MoveUndone:
      // The level is back in play as before the move: the loss (if it was one) is gone.
      walking_ = false;
      if (gameOverView) gameOverView->Hide();
      if (gameplay) {
        const int moves = param && param->intData && !param->intData->empty() ? param->intData->front() : 0;
        gameplay->HideMessage();
        gameplay->ShowGameplayView();
        gameplay->ShowMoves(moves);
        gameplay->SetUndoAvailable(moves > 0);
        gameplay->SetTeachLine(TeachLine());
      }
      if (tutorialView) tutorialView->HideTapHandOver();
      break;
    case Notification::LevelStartCamComplete:
      // A retry plays at once; the first play of a level waits for the tap.
      if (gd && gd->instantStart) {
        gd->instantStart = false;
        if (root) root->Notify(Notification::PlayGame);
      } else if (!playing_) {
        ComponentExtensions::Show(tapToStartButton);
      }
      break;
    case Notification::PlayGame:
      // However play was started, the start button has done its work; left up it would sit
      // over the board's near rows and take their taps.
      ComponentExtensions::Hide(tapToStartButton);
      playing_ = true;
      if (gameplay) gameplay->playing = true;
      if (pendingHand_ && tutorialView) tutorialView->ShowTapHandAnimation(*pendingHand_);
      pendingHand_.reset();
      MaybeShowRotateHint();
      break;
    case Notification::RotateCamera:
      // The player has seen the view turn: the hint has done its job.
      if (gameplay && gd && gd->isRotTutorialStart) {
        rotateHintSeen_ = true;
        gameplay->HideRotateTutorial();
      }
      break;
    case Notification::ShowEmoji:
      if (gameplay && param && param->intData && !param->intData->empty())
        gameplay->ShowEmoji(static_cast<UI::DropPlace>((*param->intData)[0]));
      break;
    case Notification::StartMove:
      walking_ = true;
      break;
    case Notification::StopMove:
      walking_ = false;
      break;
    case Notification::ShowObstacleMessage:
      if (!walking_) ShowObstacleMessage(param);
      break;
    case Notification::HideObstacleMessage:
      if (gameplay) gameplay->HideMessage();
      if (tutorialView) tutorialView->HideTapHandOver();
      break;
    case Notification::ResetStageData:
      walking_ = false;
      playing_ = false;
      if (gameplay) gameplay->playing = false;
      pendingHand_.reset();
      ComponentExtensions::Hide(levelErrorView.Get());
      if (gameplay) gameplay->HideMessage();
      if (gameplay) gameplay->SetTeachLine("");
      if (tutorialView) tutorialView->HideTapHandOver();
      // The hint points at a tile of the level being torn down; the next level's start
      // decides again whether it shows.
      if (gameplay) gameplay->HideRotateTutorial();
      // A retry before the start tap: the button belongs to the level being torn down. Left
      // up, it would start the new level mid-intro, and the intro would offer it again.
      ComponentExtensions::Hide(tapToStartButton);
      break;
    case Notification::PlayStage:
      // A stage chosen on the map from a result screen: the screen goes with the old level.
      if (levelCompleteView) levelCompleteView->HideAll();
      if (gameOverView) gameOverView->Hide();
      break;
    case Notification::LevelLoadFailed:
      if (levelErrorView)
        levelErrorView->OnShow(param && param->stringData && !param->stringData->empty() ? param->stringData->front()
                                                                                         : std::string());
      break;
    case Notification::HandTutorial:
      if (!param || !param->vector3Data || param->vector3Data->empty()) break;
      if (!playing_) pendingHand_ = (*param->vector3Data)[0];
      else if (tutorialView) tutorialView->ShowTapHandAnimation((*param->vector3Data)[0]);
      break;
    case Notification::LevelCompleteAnim:
      if (gameplay) gameplay->HideGameplay();
      if (gameplay) gameplay->SetTeachLine("");
      ShowLevelCompleteAnimation();
      if (gameplay) gameplay->HideRotateTutorial();
      break;
    case Notification::LevelComplete:
      if (levelCompleteView) levelCompleteView->OnShow();
      if (gameplay) gameplay->HideBar();
      break;
    case Notification::DieForLOS:
      RecordLevelEnd();
      if (gameOverView) gameOverView->reason = UI::LossReason::Seen;
      break;
    case Notification::DieForNoPath:
      RecordLevelEnd();
      if (gameOverView)
        gameOverView->reason = param && param->intData && !param->intData->empty()
                                   ? static_cast<UI::LossReason>(param->intData->front())
                                   : UI::LossReason::NoWay;
      if (gd) gd->canMove = false;
      if (gameOverView) gameOverView->OnShow();
      if (gameplay) gameplay->HideRotateTutorial();
      if (gameplay) gameplay->SetTeachLine("");
      if (gameplay) gameplay->HideBar();
      if (root) root->Notify(Notification::GameOver);
      break;
    case Notification::GameOver:
      if (gameOverView) gameOverView->OnShow();
      if (gameplay) gameplay->HideBar();
      if (gameplay) gameplay->SetTeachLine("");
      if (gameplay) gameplay->HideRotateTutorial();
      break;
    default:
      break;
  }
}

void UIController::HideSplash() {
  Eng::SceneObject* splash = splashLoadObj.Get();
  auto done = [] {
    if (GameData* gd = Data()) gd->splashLoadComplete = true;
  };
  Eng::CanvasGroup* group = splash ? splash->GetComponent<Eng::CanvasGroup>() : nullptr;
  if (!group) {
    done();
    ComponentExtensions::Hide(splash);
    return;
  }
  Eng::Ref<Eng::SceneObject> ref(splash);
  Eng::TweenManager::Of(scene())
      .To<float>([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, 0.0f, kSplashFade,
                 group->LifeToken(), group)
      .OnComplete([done, ref] {
        done();
        ComponentExtensions::Hide(ref);
      });
}

void UIController::ShowLevelCompleteAnimation() {
  GameData* gd = Data();
  if (LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr) {
    for (const auto& confetti : level->GetConfettiList()) {
      // With reduced motion: a few papers, tossed gently and not spinning.
      if (Eng::ParticleSystem* paper = confetti ? confetti->GetComponent<Eng::ParticleSystem>() : nullptr;
          paper && Game::ReduceMotion()) {
        paper->bursts = {{0.0f, 12}};
        paper->speed *= 0.4f;
        paper->speedRandom *= 0.4f;
        paper->spinRandom = 0.0f;
      }
      ComponentExtensions::Show(confetti);
    }
    ComponentExtensions::Hide(level->WinStageFX());
  }
  if (gameplayView) gameplayView->ShowEmoji(UI::DropPlace::NONE);
  scene().delayedCalls().After(
      kCelebration,
      [this] {
        RecordLevelEnd();
        if (ApplicationGame* root = App()) root->Notify(Notification::LevelComplete);
      },
      false, LifeToken());
}

void UIController::MaybeShowRotateHint() {
  // Nothing in the flow asks for the rotate hint; it is shown on a level that has a tile
  // turning the view, until the player has seen a turn once.
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  UI::GameplayView* gameplay = gameplayView.Get();
  if (rotateHintSeen_ || !level || !gameplay) return;
  // The hand points at the turning tile nearest the character's start: the first one the
  // player meets on a level with several.
  GridTile* start = level->playerTile.Get();
  GridTile* nearest = nullptr;
  int best = 0;
  for (GridTile* tile : level->gameObject().GetComponentsInChildren<GridTile>(true)) {
    if (!tile->isCameraRotate) continue;
    const Eng::Vec2i d = start ? tile->currentGridIndex - start->currentGridIndex : Eng::Vec2i(0);
    const int steps = std::abs(d.x) + std::abs(d.y);
    if (!nearest || steps < best) nearest = tile, best = steps;
  }
  if (nearest) gameplay->ShowRotateTutorialAt(nearest->transform().position() + Eng::Vec3(0.0f, 0.05f, 0.0f));
}

void UIController::ShowObstacleMessage(NotificationParam* param) {
  // The message over an inviting block is a teaching aid: only on levels that teach.
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  if (!progress || progress->IsTutorialOver() || !gameplayView) return;
  if (!param || !param->gameObjectData || param->gameObjectData->empty()) return;
  Eng::SceneObject* block = param->gameObjectData->front().Get();
  if (!block) return;
  gameplayView->ShowMessage();
  // A teaching level without markers of its own still points at the block to tap.
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (tutorialView && level && !level->tutorialElement) tutorialView->ShowTapHandOver(*block, kBlockHandLift);
}

}  // namespace Vantrel::Scripts::ControllerRelated
