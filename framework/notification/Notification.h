#pragma once
// The catalogue of notifications. The numeric values are fixed: saved logs, scripts and
// other tools refer to them, so never renumber an entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectUtility::Engine::Editable::NotificationRelated {

enum class Notification : int32_t {
  None = 0,
  PauseGame = 1,
  ResumeGame = 2,
  GamePaused = 3,
  GameResumed = 4,
  PauseResumeToggle = 5,
  StartCameraScript = 6,
  StartZoomingCamera = 7,
  StopZoomingCamera = 8,
  StopCameraScript = 9,
  RecordPositionData = 10,
  FetchPositionData = 11,
  PositionData = 12,
  LoadGame = 13,
  SaveGame = 14,
  GameLoaded = 15,
  DataChanged = 16,
  OfflineSecondsSet = 17,
  SecondTick = 18,
  // Named after the engine's per-frame callbacks; nothing sends them.
  Update = 19,
  LateUpdate = 20,
  FixedUpdate = 21,
  UpdateLogic = 22,
  LogicUpdated = 23,
  IdleButtonPressed = 24,
  UpdateIdleButton = 25,
  UnitsUpdated = 26,
  HapticSuccess = 27,
  HapticFailure = 28,
  HapticHeavy = 29,
  HapticMild = 30,
  HapticAndroid = 31,
  HapticLight = 32,
  ButtonPressed = 33,
  HomeButtonPressed = 34,
  ToggleOn = 35,
  ToggleOff = 36,
  ClosePopUp = 37,
  OpenPopUp = 38,
  PopUpShowComplete = 39,
  Coins1 = 40,
  Coins2 = 41,
  Coins3 = 42,
  Coins4 = 43,
  Coins5 = 44,
  Coins6 = 45,
  ShowLoading = 51,
  HideLoading = 52,
  AdRewarded = 53,
  RewardAdClosed = 54,
  ShowBanner = 55,
  HideBanner = 56,
  ShowInterstitial = 57,
  ShowRewardVideo = 58,
  VideoCoinsRewarded = 59,
  ShowScreen = 60,
  TransitionComplete = 61,
  HidePopUpScreen = 62,
  SplashLoad = 63,
  HideSplash = 64,
  PlayGame = 65,
  SetUi = 66,
  UiSet = 67,
  SetUpIdleButtons = 68,
  LevelComplete = 69,
  LevelCompleteAnim = 70,
  CreateGameStage = 71,
  StageSetComplete = 72,
  ResetStageData = 73,
  SetUpNewLevel = 74,
  SetStage = 75,
  GridSet = 76,
  GridTileHit = 77,
  GridUnselect = 78,
  ContinueToNextLevel = 79,
  ReplaySameLevel = 80,
  ReplayUi = 81,
  ShowLevelUi = 82,
  EnableInput = 83,
  DisableInput = 84,
  StartMove = 85,
  StopMove = 86,
  ShowMainScreen = 87,
  PathComplete = 88,
  TargetComplete = 89,
  UnlockGrid = 90,
  GridMoveUpdate = 91,
  HitObstacle = 92,
  ResetObstacle = 93,
  ShowEmoji = 94,
  ShowObstacleMessage = 95,
  HideObstacleMessage = 96,
  DataLoaded = 97,
  ShowTutorial = 98,
  HideTutorial = 99,
  DieForLOS = 100,
  DieForNoPath = 101,
  ShakeCamera = 102,
  RotateCamera = 103,
  GameOver = 104,
  LevelStartCamComplete = 105,
  GridAction = 106,
  HandTutorial = 107,
  ButtonsUpdated = 108,
  GenerateIdleButtons = 109,
  IdleButtonsGenerated = 110,
  StartBlockIng = 111,
  IdleButtonFillStarted = 112,
  IdleButtonFillComplete = 113,
  TapperPressed = 114,
  // A level could not be built while playing; stringData[0] says why (file, line, fault).
  LevelLoadFailed = 115,
  // A player's tap set the board going: a walk or a push started. intData[0] is the number
  // of moves made on the level so far, this one included; intData[1] the number of the tap
  // that made it, as BoardTapped gave it (taps come faster than their walks start).
  MoveMade = 140,
  // The character took a star: intData[0] is its index among the level's stars (board
  // order), vector3Data[0] the screen point it was taken at (where its coin flies from).
  StarCollected = 141,
  // The player chose a stage on the level map: intData[0] is its index in the stage list.
  PlayStage = 142,
  // The last move is taken back: the level is built afresh at once and the moves before it
  // are caught up straight after, unseen; intData[0] is the level's move count then.
  MoveUndone = 150,
  // The player tapped a piece of the board and the tap was taken (it may still come to
  // nothing); gameObjectData[0] is the tile or block, intData[0] the tap's number among
  // those the level took (1 for the first).
  BoardTapped = 151,
  // The player asks to take back the last move (the undo buttons); no payload.
  UndoMove = 152,
  // The player asks for a hint (the hint button); no payload.
  HintAsked = 153,
};

// The name of a notification as written in the enumeration ("PlayGame"); a value outside
// the catalogue gives its number as text.
std::string NotificationName(Notification notification);
// The notification of that exact name (case-sensitive), or nothing.
std::optional<Notification> NotificationFromName(std::string_view name);
// Every catalogued notification in value order.
const std::vector<Notification>& AllNotifications();

}  // namespace ProjectUtility::Engine::Editable::NotificationRelated
