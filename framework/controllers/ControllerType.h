#pragma once
#include <cstdint>

namespace ProjectUtility::Engine::Editable::ControllerRelated {

// Identifies a controller in the root's list. The root looks controllers up by it, so the
// values are fixed.
enum class ControllerType : int32_t {
  None = 0,
  PauseResumeController = 1,
  ButtonController = 2,
  LogicController = 3,
  MainController = 4,
  UiController = 5,
  UiScreenController = 6,
  CameraController = 7,
  SaveLoadController = 8,
  PositionRegistryController = 9,
  AudioController = 10,
  TutorialController = 11,
  PopUpController = 12,
  ToggleHandler = 13,
  AdMobController = 14,
  FacebookController = 15,
  HapticFeedbackController = 17,
  AppsFlyerController = 18,
  GameplayController = 19,
};

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated
