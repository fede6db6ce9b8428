/*
 * Translates a button kind into notifications. The general ones for click and pulse go out first,
 * then those of the kind itself, with closing a pop-up and going home held back until the tutorial
 * is over. Kinds without a case get only the general ones.
 */
#include "game/settings/ButtonController.h"

#include "engine/core/Log.h"
#include "game/flow/LevelCommonData.h"

namespace ProjectUtility::Engine::Editable::ControllerRelated {

using ButtonRelated::ButtonType;
using NotificationRelated::Notification;

void ButtonController::OnButtonPressed(ButtonType button) {
  Core::ApplicationGame* root = App();
  if (!root) return;
  if (root->IsGamePaused()) {
    Eng::Log::Info("App is paused");
    return;
  }
  root->Notify(Notification::ButtonPressed);
  root->Notify(Notification::HapticLight);
  DataRelated::LevelCommonData* progress = root->GetLevelData();
  // Without a progress container the tutorial counts as unfinished, so PopUpClose and Home do
  // nothing beyond the click.
  const bool tutorialOver = progress && progress->IsTutorialOver();
  // The logged text is one below the button's number: Coin1 logs "0" and sends Coins1.
  auto coins = [root](const char* line, Notification n) {
    Eng::Log::Info(line);
    root->Notify(n);
  };
  switch (button) {
    case ButtonType::Play: root->Notify(Notification::PlayGame); break;
    case ButtonType::PopUpClose:
      if (tutorialOver) root->Notify(Notification::ClosePopUp);
      break;
    case ButtonType::Home:
      if (tutorialOver) root->Notify(Notification::HomeButtonPressed);
      break;
    case ButtonType::Coin1: coins("0", Notification::Coins1); break;
    case ButtonType::Coin2: coins("1", Notification::Coins2); break;
    case ButtonType::Coin3: coins("2", Notification::Coins3); break;
    case ButtonType::Coin4: coins("3", Notification::Coins4); break;
    case ButtonType::Coin5: coins("4", Notification::Coins5); break;
    case ButtonType::Coin6: coins("5", Notification::Coins6); break;
    case ButtonType::WatchVideoAd:
      // Cleared before the notification goes out, so its handlers already see the new value.
      if (progress) progress->isFromDoubleEarnings = false;
      root->Notify(Notification::ShowRewardVideo);
      break;
    case ButtonType::Continue:
      root->Notify(Notification::ClosePopUp);
      // Continue plays the same level again; ContinueToNext below is the one that moves on. Both
      // close the pop-up before the level changes.
      root->Notify(Notification::ReplaySameLevel);
      break;
    case ButtonType::ContinueToNext:
      root->Notify(Notification::ClosePopUp);
      root->Notify(Notification::ContinueToNextLevel);
      break;
    default: break;
  }
}

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated
