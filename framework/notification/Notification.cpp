/*
 * Translates notifications to and from their text names and lists the catalogue, all from one
 * hand-written table of value and name pairs. Both lookups scan that table from the top, and the
 * full list is copied out of it once, so the three public functions agree on what is catalogued.
 * Nothing ties the table to the enumeration at compile time: an enumerator without a row here
 * still compiles, but prints as a number, cannot be found by name and is absent from the list.
 */
#include "framework/notification/Notification.h"

#include <utility>

namespace ProjectUtility::Engine::Editable::NotificationRelated {
namespace {

// Keeps the table inside a function so that it is built on the first call. Code that runs during
// another file's static initialisation can therefore use the lookups without depending on the
// order in which files are initialised.
const std::vector<std::pair<Notification, const char*>>& Table() {
  // Row order matters, because AllNotifications copies it without sorting: a new entry belongs at
  // the place its numeric value gives it. Each text must match its enumerator letter for letter,
  // since it serves both as the printed name and as the search key.
  static const std::vector<std::pair<Notification, const char*>> table = {
    {Notification::None, "None"},
    {Notification::PauseGame, "PauseGame"},
    {Notification::ResumeGame, "ResumeGame"},
    {Notification::GamePaused, "GamePaused"},
    {Notification::GameResumed, "GameResumed"},
    {Notification::PauseResumeToggle, "PauseResumeToggle"},
    {Notification::StartCameraScript, "StartCameraScript"},
    {Notification::StartZoomingCamera, "StartZoomingCamera"},
    {Notification::StopZoomingCamera, "StopZoomingCamera"},
    {Notification::StopCameraScript, "StopCameraScript"},
    {Notification::RecordPositionData, "RecordPositionData"},
    {Notification::FetchPositionData, "FetchPositionData"},
    {Notification::PositionData, "PositionData"},
    {Notification::LoadGame, "LoadGame"},
    {Notification::SaveGame, "SaveGame"},
    {Notification::GameLoaded, "GameLoaded"},
    {Notification::DataChanged, "DataChanged"},
    {Notification::OfflineSecondsSet, "OfflineSecondsSet"},
    {Notification::SecondTick, "SecondTick"},
    {Notification::Update, "Update"},
    {Notification::LateUpdate, "LateUpdate"},
    {Notification::FixedUpdate, "FixedUpdate"},
    {Notification::UpdateLogic, "UpdateLogic"},
    {Notification::LogicUpdated, "LogicUpdated"},
    {Notification::IdleButtonPressed, "IdleButtonPressed"},
    {Notification::UpdateIdleButton, "UpdateIdleButton"},
    {Notification::UnitsUpdated, "UnitsUpdated"},
    {Notification::HapticSuccess, "HapticSuccess"},
    {Notification::HapticFailure, "HapticFailure"},
    {Notification::HapticHeavy, "HapticHeavy"},
    {Notification::HapticMild, "HapticMild"},
    {Notification::HapticAndroid, "HapticAndroid"},
    {Notification::HapticLight, "HapticLight"},
    {Notification::ButtonPressed, "ButtonPressed"},
    {Notification::HomeButtonPressed, "HomeButtonPressed"},
    {Notification::ToggleOn, "ToggleOn"},
    {Notification::ToggleOff, "ToggleOff"},
    {Notification::ClosePopUp, "ClosePopUp"},
    {Notification::OpenPopUp, "OpenPopUp"},
    {Notification::PopUpShowComplete, "PopUpShowComplete"},
    {Notification::Coins1, "Coins1"},
    {Notification::Coins2, "Coins2"},
    {Notification::Coins3, "Coins3"},
    {Notification::Coins4, "Coins4"},
    {Notification::Coins5, "Coins5"},
    {Notification::Coins6, "Coins6"},
    {Notification::ShowLoading, "ShowLoading"},
    {Notification::HideLoading, "HideLoading"},
    {Notification::AdRewarded, "AdRewarded"},
    {Notification::RewardAdClosed, "RewardAdClosed"},
    {Notification::ShowBanner, "ShowBanner"},
    {Notification::HideBanner, "HideBanner"},
    {Notification::ShowInterstitial, "ShowInterstitial"},
    {Notification::ShowRewardVideo, "ShowRewardVideo"},
    {Notification::VideoCoinsRewarded, "VideoCoinsRewarded"},
    {Notification::ShowScreen, "ShowScreen"},
    {Notification::TransitionComplete, "TransitionComplete"},
    {Notification::HidePopUpScreen, "HidePopUpScreen"},
    {Notification::SplashLoad, "SplashLoad"},
    {Notification::HideSplash, "HideSplash"},
    {Notification::PlayGame, "PlayGame"},
    {Notification::SetUi, "SetUi"},
    {Notification::UiSet, "UiSet"},
    {Notification::SetUpIdleButtons, "SetUpIdleButtons"},
    {Notification::LevelComplete, "LevelComplete"},
    {Notification::LevelCompleteAnim, "LevelCompleteAnim"},
    {Notification::CreateGameStage, "CreateGameStage"},
    {Notification::StageSetComplete, "StageSetComplete"},
    {Notification::ResetStageData, "ResetStageData"},
    {Notification::SetUpNewLevel, "SetUpNewLevel"},
    {Notification::SetStage, "SetStage"},
    {Notification::GridSet, "GridSet"},
    {Notification::GridTileHit, "GridTileHit"},
    {Notification::GridUnselect, "GridUnselect"},
    {Notification::ContinueToNextLevel, "ContinueToNextLevel"},
    {Notification::ReplaySameLevel, "ReplaySameLevel"},
    {Notification::ReplayUi, "ReplayUi"},
    {Notification::ShowLevelUi, "ShowLevelUi"},
    {Notification::EnableInput, "EnableInput"},
    {Notification::DisableInput, "DisableInput"},
    {Notification::StartMove, "StartMove"},
    {Notification::StopMove, "StopMove"},
    {Notification::ShowMainScreen, "ShowMainScreen"},
    {Notification::PathComplete, "PathComplete"},
    {Notification::TargetComplete, "TargetComplete"},
    {Notification::UnlockGrid, "UnlockGrid"},
    {Notification::GridMoveUpdate, "GridMoveUpdate"},
    {Notification::HitObstacle, "HitObstacle"},
    {Notification::ResetObstacle, "ResetObstacle"},
    {Notification::ShowEmoji, "ShowEmoji"},
    {Notification::ShowObstacleMessage, "ShowObstacleMessage"},
    {Notification::HideObstacleMessage, "HideObstacleMessage"},
    {Notification::DataLoaded, "DataLoaded"},
    {Notification::ShowTutorial, "ShowTutorial"},
    {Notification::HideTutorial, "HideTutorial"},
    {Notification::DieForLOS, "DieForLOS"},
    {Notification::DieForNoPath, "DieForNoPath"},
    {Notification::ShakeCamera, "ShakeCamera"},
    {Notification::RotateCamera, "RotateCamera"},
    {Notification::GameOver, "GameOver"},
    {Notification::LevelStartCamComplete, "LevelStartCamComplete"},
    {Notification::GridAction, "GridAction"},
    {Notification::HandTutorial, "HandTutorial"},
    {Notification::ButtonsUpdated, "ButtonsUpdated"},
    {Notification::GenerateIdleButtons, "GenerateIdleButtons"},
    {Notification::IdleButtonsGenerated, "IdleButtonsGenerated"},
    {Notification::StartBlockIng, "StartBlockIng"},
    {Notification::IdleButtonFillStarted, "IdleButtonFillStarted"},
    {Notification::IdleButtonFillComplete, "IdleButtonFillComplete"},
    {Notification::TapperPressed, "TapperPressed"},
    {Notification::LevelLoadFailed, "LevelLoadFailed"},
    {Notification::MoveMade, "MoveMade"},
    {Notification::StarCollected, "StarCollected"},
    {Notification::PlayStage, "PlayStage"},
    {Notification::MoveUndone, "MoveUndone"},
    {Notification::BoardTapped, "BoardTapped"},
    {Notification::UndoMove, "UndoMove"},
    {Notification::HintAsked, "HintAsked"},
  };
  return table;
}

}  // namespace

// Returns a string of its own, so the result does not point into the table and the caller may keep
// or change it.
std::string NotificationName(Notification notification) {
  for (const auto& [value, name] : Table())
    if (value == notification) return name;
  // Reached when no row matches, for example with a value cast from an unassigned number: 46 lies
  // in the gap between Coins6 (45) and ShowLoading (51) and gives "46". Such text does not convert
  // back, as NotificationFromName knows names only. The cast is needed because a scoped
  // enumeration does not convert to an integer by itself.
  return std::to_string(static_cast<int32_t>(notification));
}

// Compares characters, not pointers, because one side is a string_view; the argument therefore
// needs no terminating zero and is not kept after the call.
std::optional<Notification> NotificationFromName(std::string_view name) {
  for (const auto& [value, text] : Table())
    if (name == text) return value;
  // An empty optional is distinct from the entry None: the text "None" yields a filled optional
  // holding value 0, while "playgame" or an empty text ends here. Callers must test whether the
  // optional holds something before using its value.
  return std::nullopt;
}

const std::vector<Notification>& AllNotifications() {
  // Filled once by the lambda on the first call, then shared by later callers, so the returned
  // reference stays valid until the program's statics are destroyed.
  static const std::vector<Notification> all = [] {
    std::vector<Notification> v;
    // Positions in this list are not the numeric values. They coincide up to Coins6 (45), but the
    // next element, at index 46, is ShowLoading with value 51.
    for (const auto& entry : Table()) v.push_back(entry.first);
    return v;
  }();
  return all;
}

}  // namespace ProjectUtility::Engine::Editable::NotificationRelated
