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
  // The teaching bubble: the level's line on what its new piece does, and under it what to
  // do now, which follows the hand from step to step. It stands under the heads-up bar in a
  // tall window and down the left side of a wide one, and the camera frames the board clear
  // of it (ButtonBar), so it never covers a tile.
  Eng::Ref<Eng::SceneObject> teachBubble;
  Eng::Ref<Eng::Text> teachText;
  Eng::Ref<Eng::Text> stepText;
  // Steps are told from the start of play, with the hand; the teaching line from the
  // level's start.
  bool playing = false;
  Eng::Vec2 uiOffset{0.0f};
  Eng::Ref<Eng::SceneObject> handObj;
  Eng::Ref<Eng::SceneObject> buttonBar;
  Eng::Ref<Eng::Button> replyButton;
  // Takes back the last move; dimmed while there is none.
  Eng::Ref<Eng::Button> undoButton;
  // Asks for a hint; its price on it. What the hint says, over the board for a while.
  Eng::Ref<Eng::Button> hintButton;
  Eng::Ref<Eng::Text> hintPriceText;
  Eng::Ref<Eng::Text> hintMessage;
  static constexpr float kHintMessageSeconds = 3.0f;
  Eng::Ref<Eng::Canvas> canvas;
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
  // Takes taps or not; dimmed while not.
  void SetUndoAvailable(bool available);
  static constexpr float kUnavailableAlpha = 0.45f;
  void OnHintPressed();
  void SetHintPrice(int coins);
  void ShowHintMessage(const std::string& text);
  // Draws the eye to the undo button (a dead end: the way on is back).
  void PointAtUndo();
  // The board's buttons and, with them, the bar they stand in.
  void ShowGameplayView();
  void HideGameplay();
  // A result screen covers the board: the bar goes, or its settings and map would stand
  // dimmed under the shade, looking pressable while the shade takes their taps.
  void HideBar();
  void ShowRotateTutorial();
  // Shows the hint with its hand over `world`.
  void ShowRotateTutorialAt(const Eng::Vec3& world);
  void HideRotateTutorial();
  // The step "tap the block" while a block invites a push on a teaching level.
  void ShowMessage();
  void HideMessage();
  // The level's teaching line ("" for none); the bubble shows while it or a step has words.
  void SetTeachLine(const std::string& line);
  // What the bubble's second line says for a hint of the level's markers.
  static const char* StepLine(EnumRelated::TutorialType step);
  // The bubble's second line as the hints stand now: the tap marker's step, else the
  // inviting block, else the rotate hint; "" when none shows.
  std::string CurrentStep() const;
  // Shows or hides the bubble and fits it to the window's shape.
  void LayOutBubble();
  void ShowEmoji(DropPlace dropPlace);
  // The sprite ShowEmoji puts up for a drop place (a random happy one for NONE).
  Eng::Sprite EmojiFor(DropPlace dropPlace) const;

 private:
  bool blockStep_ = false;
  bool rotateStep_ = false;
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
