#pragma once
// Turns notifications into screen changes: the splash, the tap-to-start button, the
// gameplay overlay, the win celebration and the result screens. It also stamps the level's
// end, because that is decided here: two seconds into the win, or when the board has no
// way left.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/Framework.h"
#include "game/ui/Views.h"

namespace Vantrel::Scripts::ControllerRelated {

class UIController : public Controller {
 public:
  UIController() { type = ControllerType::UiController; }

  Eng::Ref<UI::GameplayView> gameplayView;
  Eng::Ref<UI::LevelCompleteView> levelCompleteView;
  Eng::Ref<UI::GameOverView> gameOverView;
  Eng::Ref<UI::TutorialView> tutorialView;
  Eng::Ref<UI::LevelErrorView> levelErrorView;
  Eng::Ref<Eng::SceneObject> tapToStartButton;
  Eng::Ref<Eng::SceneObject> splashLoadObj;

  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
  void OnPressTapToStart();

  static constexpr float kSplashSeconds = 1.0f;
  static constexpr float kSplashFade = 0.3f;
  static constexpr float kCelebration = 2.0f;
  // How high over a block's origin (its foot) the screen hand points: its top face.
  static constexpr float kBlockHandLift = 0.9f;

 private:
  void RecordLevelEnd();
  void ShowLevelCompleteAnimation();
  void HideSplash();
  void MaybeShowRotateHint();
  void ShowObstacleMessage(NotificationParam* param);
  bool rotateHintSeen_ = false;
  // Between StartMove and StopMove: a block inviting a push then is the one the character is
  // leaving (or pushing), so its hint would only flash.
  bool walking_ = false;
  // The screen hand waits for the start of play: during the intro the one thing to tap is
  // TAP TO START. A hand asked for before then is kept and shown at PlayGame.
  bool playing_ = false;
  std::optional<Eng::Vec3> pendingHand_;
};

}  // namespace Vantrel::Scripts::ControllerRelated
