#pragma once
// The screens the UI controller drives: the gameplay overlay, the level-complete and
// game-over screens and the tutorial hand layer. The controller calls them directly; their
// buttons call them when pressed.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Framework.h"
#include "game/board/GridEnums.h"

namespace Vantrel::Scripts::UI {

class LevelMapView;
using EnumRelated::DropPlace;
using EnumRelated::LossReason;

// The par of the level on the board (0 when its file gives none).
int LevelPar();
// "MOVES 3", with " / PAR 4" when the level has a par.
std::string MovesLine(int moves, int par);

// Places a widget over a world point: the point seen by the main camera, as a position from
// the canvas centre. False (and nothing moved) when there is no main camera.
bool PlaceOverWorldPoint(Eng::RectTransform& rect, const Eng::Canvas& canvas, const Eng::Vec2& uiOffset,
                         const Eng::Vec3& world);

class GameplayView : public GameElement {
 public:
  Eng::Ref<Eng::Text> currentLevel;
  Eng::Ref<Eng::Text> nextLevel;
  // The moves made on the level.
  Eng::Ref<Eng::Text> movesText;
  Eng::Ref<Eng::Image> emojiImg;
  std::vector<Eng::Sprite> emojiList;
  Eng::Sprite sadEmoji;
  Eng::Ref<Eng::Text> messageText;
  Eng::Vec2 uiOffset{0.0f};
  Eng::Ref<Eng::SceneObject> handObj;
  Eng::Ref<Eng::SceneObject> tutorialMsgObj;
  Eng::Ref<Eng::Button> replyButton;
  // Takes back the last move; dimmed while there is none.
  Eng::Ref<Eng::Button> undoButton;
  // Asks for a hint; its price on it. What the hint says, over the board for a while.
  Eng::Ref<Eng::Button> hintButton;
  Eng::Ref<Eng::Text> hintPriceText;
  Eng::Ref<Eng::Text> hintMessage;
  static constexpr float kHintMessageSeconds = 3.0f;
  Eng::Ref<Eng::Canvas> canvas;
  Eng::Ref<Eng::RectTransform> messageRect;
  Eng::Vec3 obstaclePos{0.0f};
  static constexpr float kMessageLift = 2.2f;  // world units over the block's foot
  // The rotate hint's hand motion, rebuilt when a hide has killed it.
  std::function<Eng::Tween(Eng::Transform&)> handTween;
  // The world point the rotate hint's hand points at (the tile that turns the view); the
  // hand stays over it while the camera moves.
  Eng::Vec3 rotateHintPos{0.0f};

  void Awake() override;
  void LateUpdate() override;

  void ShowLevelInfo();
  void ShowMoves(int moves);
  void OnRetryPressed();
  void OnUndoPressed();
  void SetUndoAvailable(bool available);
  void OnHintPressed();
  void SetHintPrice(int coins);
  void ShowHintMessage(const std::string& text);
  // Draws the eye to the undo button (a dead end: the way on is back).
  void PointAtUndo();
  void ShowGameplayView();
  void HideGameplay();
  void ShowRotateTutorial();
  // Shows the hint with its hand over `world`.
  void ShowRotateTutorialAt(const Eng::Vec3& world);
  void HideRotateTutorial();
  void ShowMessage(Eng::Transform& obstacle);
  void HideMessage();
  void ShowEmoji(DropPlace dropPlace);
  // The sprite ShowEmoji puts up for a drop place (a random happy one for NONE).
  Eng::Sprite EmojiFor(DropPlace dropPlace) const;
};

class GameOverView : public GameElement {
 public:
  Eng::Ref<Eng::Image> image;
  std::vector<Eng::Sprite> sprites;
  // The line under the title that says why the level was lost.
  Eng::Ref<Eng::Text> reasonText;
  LossReason reason = LossReason::NoWay;

  static const char* ReasonLine(LossReason reason);

  void OnShow();
  void OnRetryButtonPressed();
  // Asks to take back the move that lost; the screen goes once it is taken back (Hide).
  void OnUndoButtonPressed();
  // Hides the screen with its picture and shade (an undo, a stage chosen on the map).
  void Hide();
};

class LevelCompleteView : public GameElement {
 public:
  // The line under the picture, and the coins won on the level beside a coin.
  Eng::Ref<Eng::Text> praiseText;
  Eng::Ref<Eng::Text> coinsText;
  // The moves of the win against the level's par.
  Eng::Ref<Eng::Text> movesText;
  std::string praise = "The boat sails on!";
  // Said once a run, on the win that completes the stage list (Next then goes on to the
  // designer's fall-back level).
  std::string finishedPraise = "Every level finished!";
  bool toldFinished = false;

  // Next after the last stage: the map opens over the stage play goes on at, saying that
  // every level is finished.
  Eng::Ref<LevelMapView> levelMap;

  void OnShow();
  void OnNextButtonPressed();
  void OnRetryButtonPressed();
  // A coin still flying in when the screen opens is counted as it lands (and the par's
  // coins as the win is recorded).
  void LateUpdate() override;
  void HideAll();

 private:
  void ShowCoinsWon();
};

// Shown when the level to play cannot be built: says so, names the fault, and offers the
// next level instead of an empty sea.
class LevelErrorView : public GameElement {
 public:
  Eng::Ref<Eng::Text> detail;

  void OnShow(const std::string& why);
  void OnNextButtonPressed();
};

class TutorialView : public GameElement {
 public:
  Eng::Ref<Eng::SceneObject> handObj;
  Eng::Ref<Eng::Canvas> canvas;
  Eng::Vec2 uiOffset{0.0f};

  Eng::Vec3 handPos{0.0f};

  void Awake() override;
  void LateUpdate() override;
  void ShowTapHandAnimation(const Eng::Vec3& handPos);
  // On a teaching level without markers of its own: the hand points at `target` (`lift`
  // above its origin) and follows it, until HideTapHandOver.
  void ShowTapHandOver(Eng::SceneObject& target, float lift);
  void HideTapHandOver();

 private:
  void ShowHand();
  Eng::Ref<Eng::SceneObject> pointAt_;
  float lift_ = 0.0f;
};

}  // namespace Vantrel::Scripts::UI
