/*
 * Drives what is laid over a level: the play bar with its teaching bubble and hand, the game-over,
 * level-complete and level-error screens, and the tutorial's tap hand. Button handlers mostly send
 * a notification and leave the game's response to its receiver. Level figures are read afresh
 * through GameData and the application root, with null checks because either may be absent. Hands
 * that point into the world are placed when shown and again in LateUpdate, after the half-canvas
 * offset is refreshed. The two result screens share one camera object in GameData, so each Show
 * has to be paired with its hide.
 */
#include "game/ui/Views.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/LevelMapView.h"
#include "game/ui/TutorialElement.h"
#include "game/flow/GameAccess.h"

namespace Vantrel::Scripts::UI {

namespace {

using Vantrel::Scripts::Game::Data;
using Vantrel::Scripts::Game::Send;

Eng::Vec2 HalfCanvas(const Eng::Ref<Eng::Canvas>& canvas) {
  return canvas ? canvas->rootRect().size * 0.5f : Eng::Vec2(0.0f);
}

}  // namespace

// Turns a world point into an anchored position. With both anchors at the canvas centre, the
// position counts from there, while viewport coordinates run from 0 to 1 from the corner, so
// uiOffset must be half the current canvas size. On a 1000 by 2000 canvas with offset (500, 1000),
// viewport (0.75, 0.5) gives (250, 0). Without a main camera it returns false and leaves rect
// untouched.
bool PlaceOverWorldPoint(Eng::RectTransform& rect, const Eng::Canvas& canvas, const Eng::Vec2& uiOffset,
                         const Eng::Vec3& world) {
  Eng::Camera* cam = Eng::Camera::main(canvas.scene());
  if (!cam) return false;
  const Eng::Vec3 viewport = cam->WorldToViewportPoint(world);
  const Eng::Vec2 size = canvas.rootRect().size;
  rect.anchorMin = rect.anchorMax = Eng::Vec2(0.5f);
  rect.anchoredPosition = Eng::Vec2(viewport.x * size.x - uiOffset.x, viewport.y * size.y - uiOffset.y);
  return true;
}

// --- GameplayView

void GameplayView::Awake() { uiOffset = HalfCanvas(canvas); }

void GameplayView::LateUpdate() {
  // A desktop window can change shape; the half size must be the canvas's current one, or
  // everything hung over the world slides off its point by half the change.
  if (canvas) uiOffset = HalfCanvas(canvas);
  // The rotate hint's hand stays over its tile while the camera glides, follows or turns.
  if (handObj && handObj->activeInHierarchy() && canvas)
    if (auto* rect = handObj->GetComponent<Eng::RectTransform>())
      PlaceOverWorldPoint(*rect, *canvas, uiOffset, rotateHintPos);
  // Laid out every frame because the tutorial's step and the window's shape can both change
  // without a call to this view.
  LayOutBubble();
}

// Steps without a line of their own, NONE among them, give an empty string, which LayOutBubble
// takes as nothing to show.
const char* GameplayView::StepLine(EnumRelated::TutorialType step) {
  using EnumRelated::TutorialType;
  switch (step) {
    case TutorialType::PROPER_OBSTACLE_PLACE: return "Walk to the tile behind the block";
    case TutorialType::SELECT_OBSTACLE: return "Tap the block to push it";
    case TutorialType::PUSH_OBSTACLE_PROPER: return "Tap the lit tile: the block slides there";
    case TutorialType::SELECT_TARGET: return "Tap the flag to reach the boat";
    case TutorialType::SELECT_SWITCH: return "Step on the plate";
    default: return "";
  }
}

// Picks one line by priority: the level's tutorial first, then the block message, then the rotate
// hint. Outside play it is empty, whatever flags are set.
std::string GameplayView::CurrentStep() const {
  if (!playing) return "";
  GameData* gd = Data();
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (const TutorialElement* tutorial = level ? level->tutorialElement.Get() : nullptr) {
    const EnumRelated::TutorialType step = tutorial->ShownStep();
    // Any step but NONE ends the search, so a tutorial step that has no wording also keeps the
    // block and rotate lines away.
    if (step != EnumRelated::TutorialType::NONE) return StepLine(step);
  }
  if (blockStep_) return StepLine(EnumRelated::TutorialType::SELECT_OBSTACLE);
  if (rotateStep_) return "Step on the swirl tile to turn the view";
  return "";
}

void GameplayView::SetTeachLine(const std::string& line) {
  if (Eng::Text* t = teachText.Get()) t->text = line;
  LayOutBubble();
}

// Rebuilds the bubble from the current texts and canvas size and keeps no layout state, so it can
// be called at any time and as often as needed. Callers that change a flag or text must do so
// first.
void GameplayView::LayOutBubble() {
  Eng::SceneObject* bubble = teachBubble.Get();
  if (!bubble) return;
  const std::string step = CurrentStep();
  Eng::Text* teach = teachText.Get();
  const bool teaching = teach && !teach->text.empty();
  if (Eng::Text* s = stepText.Get()) s->text = step;
  // The bubble is up only while at least one of the two lines has words.
  if (!teaching && step.empty()) {
    ComponentExtensions::Hide(bubble);
    return;
  }
  ComponentExtensions::Show(bubble);
  auto* rect = bubble->GetComponent<Eng::RectTransform>();
  if (!rect || !canvas) return;
  const Eng::Vec2 size = canvas->rootRect().size;
  // Anchors and pivot all sit at the top left, so the positions below are the bubble's own
  // top-left corner and a negative y goes down.
  rect->anchorMin = rect->anchorMax = rect->pivot = Eng::Vec2(0.0f, 1.0f);
  if (Eng::Screen::width > Eng::Screen::height) {
    // Down the left side, under the coin counter: a wide window has width to spare.
    rect->anchoredPosition = {40.0f, -170.0f};
    // A fifth or so of the width, capped: a canvas 1920 wide gives 403.2, and the cap of 540 takes
    // over from about 2571.
    rect->sizeDelta = {std::min(540.0f, 0.21f * size.x), 330.0f};
  } else {
    // Across the top, under the moves.
    rect->anchoredPosition = {40.0f, -316.0f};
    // Taking 80 off the width leaves 40 free on the right to match the 40 on the left.
    rect->sizeDelta = {size.x - 80.0f, 190.0f};
  }
  // The lines share the bubble: the teaching line above, the step below (or alone).
  const Eng::Vec2 inner = rect->sizeDelta - Eng::Vec2(40.0f, 24.0f);
  // With both lines present the teaching line gets 55% of the inner height and the step 45%; a
  // line on its own gets all of it.
  const float split = teaching && !step.empty() ? 0.55f : 1.0f;
  // Here top and share are fractions of the inner height. In the 190-high bubble the inner height
  // is 166: the teaching line starts at -12 and is 91.3 high, the step starts at -103.3 and is
  // 74.7 high, which leaves 12 free at the bottom. A share of 0 switches the text object off.
  auto place = [&](Eng::Text* t, float top, float share) {
    if (!t) return;
    auto* r = t->gameObject().GetComponent<Eng::RectTransform>();
    if (!r) return;
    r->anchorMin = r->anchorMax = r->pivot = Eng::Vec2(0.5f, 1.0f);
    r->anchoredPosition = {0.0f, -12.0f - top * inner.y};
    r->sizeDelta = {inner.x, share * inner.y};
    t->gameObject().SetActive(share > 0.0f && !t->text.empty());
  };
  place(teach, 0.0f, teaching ? split : 0.0f);
  place(stepText.Get(), teaching ? split : 0.0f, step.empty() ? 0.0f : (teaching ? 1.0f - split : 1.0f));
}

// CurrentLevel counts from 0 and players count from 1, so index 4 shows as level 5 with 6 as the
// next.
void GameplayView::ShowLevelInfo() {
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  if (!progress) return;
  if (currentLevel) currentLevel->text = std::to_string(progress->CurrentLevel() + 1);
  if (nextLevel) nextLevel->text = std::to_string(progress->CurrentLevel() + 2);
}

// Returns 0 when there is no level, no LevelSource or no par set; callers treat 0 as "no par" and
// must not compare moves with it.
int LevelPar() {
  GameData* gd = Data();
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  auto* source = level ? level->gameObject().GetComponent<Board::LevelSource>() : nullptr;
  return source ? source->par : 0;
}

// Seven moves with par 5 read "MOVES 7 / PAR 5"; with par 0 just "MOVES 7".
std::string MovesLine(int moves, int par) {
  std::string line = "MOVES " + std::to_string(moves);
  if (par > 0) line += " / PAR " + std::to_string(par);
  return line;
}

void GameplayView::ShowMoves(int moves) {
  if (movesText) movesText->text = MovesLine(moves, LevelPar());
}

void GameplayView::OnRetryPressed() { Send(Notification::ReplaySameLevel); }

void GameplayView::OnUndoPressed() { Send(Notification::UndoMove); }

// Blocks the press and dims the look together; the dimming needs a CanvasGroup on the button and
// is skipped without one.
void GameplayView::SetUndoAvailable(bool available) {
  Eng::Button* b = undoButton.Get();
  if (!b) return;
  b->interactable = available;
  if (auto* look = b->gameObject().GetComponent<Eng::CanvasGroup>()) look->alpha = available ? 1.0f : kUnavailableAlpha;
}

void GameplayView::OnHintPressed() { Send(Notification::HintAsked); }

void GameplayView::SetHintPrice(int coins) {
  if (Eng::Text* t = hintPriceText.Get()) t->text = std::to_string(coins);
}

void GameplayView::ShowHintMessage(const std::string& text) {
  Eng::Text* t = hintMessage.Get();
  if (!t) return;
  t->text = text;
  Eng::SceneObject& panel = t->gameObject();
  ComponentExtensions::Show(&panel);
  // A later message keeps the panel up for its own time.
  Eng::Ref<Eng::Text> ref(t);
  // The delayed call outlives the caller's string, so it keeps its own copy. Comparing that copy
  // with the text on show tells whether this message is still the current one: if B has replaced
  // A, A's call finds B and leaves the panel alone.
  const std::string shown = text;
  scene().delayedCalls().After(
      kHintMessageSeconds,
      [ref, shown] {
        if (Eng::Text* m = ref.Get(); m && m->text == shown) ComponentExtensions::Hide(&m->gameObject());
      },
      false, LifeToken());
}

void GameplayView::PointAtUndo() {
  Eng::Button* b = undoButton.Get();
  if (!b) return;
  Eng::Transform& t = b->transform();
  // Clears a nudge still running, so that repeated calls do not leave two scale tweens pulling at
  // the same button.
  Eng::Tweens::Kill(t, true);
  // The loop count is even so that the yoyo ends back at the starting scale; an odd count would
  // leave the button enlarged.
  Eng::Tweens::Scale(t, 1.25f, 0.25f).SetLoops(4, Eng::LoopType::Yoyo);
}

void GameplayView::HideBar() { ComponentExtensions::Hide(buttonBar.Get()); }

// Brings back the bar as well as the buttons, since HideBar takes away the bar alone and
// HideGameplay the buttons alone.
void GameplayView::ShowGameplayView() {
  ComponentExtensions::Show(buttonBar.Get());
  ComponentExtensions::Show(replyButton.Get());
  ComponentExtensions::Show(undoButton.Get());
  ComponentExtensions::Show(hintButton.Get());
}
void GameplayView::HideGameplay() {
  ComponentExtensions::Hide(replyButton.Get());
  ComponentExtensions::Hide(undoButton.Get());
  ComponentExtensions::Hide(hintButton.Get());
  // A hint message goes with the buttons; ShowGameplayView does not bring it back, only a new
  // ShowHintMessage does.
  if (Eng::Text* t = hintMessage.Get()) ComponentExtensions::Hide(&t->gameObject());
}

void GameplayView::ShowRotateTutorial() {
  if (GameData* gd = Data()) gd->isRotTutorialStart = true;
  rotateStep_ = true;
  LayOutBubble();
  ComponentExtensions::Show(handObj);
  if (!handObj) return;
  auto& tweens = Eng::TweenManager::Of(scene());
  // handTween starts a new animation only when there was none on the hand to play, so showing the
  // hint twice does not stack tweens.
  if (tweens.PlayTweensOf(&handObj->transform()) == 0 && handTween) handTween(handObj->transform());
}

// The point is stored before the hand is shown, because LateUpdate keeps reading it. Placing the
// hand here as well spares it a wait at its old spot until the next LateUpdate.
void GameplayView::ShowRotateTutorialAt(const Eng::Vec3& world) {
  rotateHintPos = world;
  ShowRotateTutorial();
  if (canvas) uiOffset = HalfCanvas(canvas);
  if (handObj && canvas)
    if (auto* rect = handObj->GetComponent<Eng::RectTransform>())
      PlaceOverWorldPoint(*rect, *canvas, uiOffset, rotateHintPos);
}

// Marks the rotate tutorial as done in GameData, so call it when the hint has served its purpose
// and not just to hide the hand for a moment.
void GameplayView::HideRotateTutorial() {
  if (GameData* gd = Data()) gd->isRotTutorialDone = true;
  rotateStep_ = false;
  LayOutBubble();
  ComponentExtensions::Hide(handObj);
  // With the tween killed, the next ShowRotateTutorial finds none and starts handTween anew.
  if (handObj) Eng::Tweens::Kill(handObj->transform());
}

// Only raises a flag: the line appears while the level is being played and its tutorial has no
// step of its own to show.
void GameplayView::ShowMessage() {
  blockStep_ = true;
  LayOutBubble();
}

void GameplayView::HideMessage() {
  blockStep_ = false;
  LayOutBubble();
}

// A wrong place gives the sad face, a proper one element 0, and any other result a random face
// from the whole list. An empty list gives an empty sprite, tested before the list is indexed.
Eng::Sprite GameplayView::EmojiFor(DropPlace dropPlace) const {
  if (dropPlace == DropPlace::NOT_PROPER) return sadEmoji;
  if (emojiList.empty()) return {};
  if (dropPlace == DropPlace::PROPER) return emojiList[0];
  return emojiList[static_cast<size_t>(Eng::Random::Range(0, static_cast<int>(emojiList.size())))];
}

void GameplayView::ShowEmoji(DropPlace dropPlace) {
  Eng::Image* img = emojiImg.Get();
  if (!img) return;
  img->SetSprite(EmojiFor(dropPlace));
  // The previous run faded the image to 0, so without this the next face would be invisible.
  img->SetAlpha(1.0f);
  ComponentExtensions::Show(img);
  auto& tweens = Eng::TweenManager::Of(scene());
  Eng::Transform& t = img->transform();
  Eng::Ref<Eng::Image> ref(img);
  // The steps run one after another: 0.5 s growing, 0.5 s held, 0.2 s shrinking, 0.2 s fading and
  // 0.5 s already transparent, so the image is hidden after 1.9 s. The callbacks hold a Ref and
  // check it, as the image may be gone by then.
  Eng::Sequence s = tweens.NewSequence(img->LifeToken(), img);
  s.Append(Eng::Tweens::Scale(t, 1.3f, 0.5f).SetEase(Eng::Ease::OutElastic));
  s.AppendInterval(0.5f);
  s.Append(Eng::Tweens::Scale(t, 0.9f, 0.2f));
  s.Append(tweens.To<float>([ref] { return ref ? ref->color.a : 0.0f; },
                            [ref](const float& a) {
                              if (ref) ref->SetAlpha(a);
                            },
                            0.0f, 0.2f, img->LifeToken(), img));
  s.AppendInterval(0.5f);
  s.OnComplete([ref] { ComponentExtensions::Hide(ref.Get()); });
}

// --- GameOverView

const char* GameOverView::ReasonLine(LossReason why) {
  switch (why) {
    case LossReason::Seen: return "A guard saw you";
    case LossReason::BlockSank: return "The block sank in the water";
    case LossReason::CharacterFell: return "You fell into the water";
    // NoWay shares the closing return with any value outside the enum. Leaving out a default lets
    // the compiler warn when a new reason has no line.
    case LossReason::NoWay: break;
  }
  return "There is no way left";
}

// Reads reason as it stands now, so it must be set before the screen is shown.
void GameOverView::OnShow() {
  if (reasonText) reasonText->text = ReasonLine(reason);
  if (image && !sprites.empty())
    image->SetSprite(sprites[static_cast<size_t>(Eng::Random::Range(0, static_cast<int>(sprites.size())))]);
  if (GameData* gd = Data()) {
    ComponentExtensions::Show(gd->defeatPlayer);
    ComponentExtensions::Show(gd->winCamera);
  }
  ComponentExtensions::Show(this);
}

void GameOverView::OnRetryButtonPressed() {
  Hide();
  Send(Notification::ReplaySameLevel);
}

// Unlike retry, this does not call Hide itself; it only asks for the undo.
void GameOverView::OnUndoButtonPressed() { Send(Notification::UndoMove); }

// Undoes OnShow: the defeated character and the shared camera go together with the screen, or they
// would stay on over the next level.
void GameOverView::Hide() {
  if (GameData* gd = Data()) {
    ComponentExtensions::Hide(gd->defeatPlayer);
    ComponentExtensions::Hide(gd->winCamera);
  }
  ComponentExtensions::Hide(this);
}

// --- LevelCompleteView

void LevelCompleteView::OnShow() {
  if (GameData* gd = Data()) {
    ComponentExtensions::Show(gd->winPlayer);
    ComponentExtensions::Show(gd->winCamera);
  }
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  const auto* stages = root ? root->GetStageData() : nullptr;
  // True on the last stage of the list: with 10 stages that is index 9, since 9 + 1 >= 10. The
  // test for an empty list keeps 0 stages from counting as finished.
  const bool lastStage = progress && stages && !stages->stages.empty() &&
                         progress->CurrentLevel() + 1 >= static_cast<int32_t>(stages->stages.size());
  const bool finished = lastStage && !toldFinished;
  // Latched so that the special praise shows once; winning the last stage again with this view
  // brings the usual praise.
  if (finished) toldFinished = true;
  if (Eng::Text* t = praiseText.Get()) t->text = finished ? finishedPraise : praise;
  ShowCoinsWon();
  ComponentExtensions::Show(this);
  Send(Notification::EnableInput);
}

// Runs both on show and every frame, so it writes a text only when the words differ.
void LevelCompleteView::ShowCoinsWon() {
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  Eng::Text* t = coinsText.Get();
  if (!progress || !t) return;
  const std::string text = "+" + std::to_string(progress->CoinsOnLevel());
  if (t->text != text) t->text = text;
  if (Eng::Text* m = movesText.Get()) {
    GameData* gd = Data();
    const int moves = gd ? gd->levelMoves : 0;
    const int par = LevelPar();
    const int parCoins = gd ? gd->parCoinsWon : 0;
    std::string line = MovesLine(moves, par);
    // Par must be above 0 or a level without one could count as met. Five moves on par 6 with 10
    // par coins add "IN PAR: +10"; with no par coins the line ends in "IN PAR!".
    if (par > 0 && moves <= par) line += parCoins > 0 ? "  IN PAR: +" + std::to_string(parCoins) : "  IN PAR!";
    if (m->text != line) m->text = line;
  }
}

// Keeps the figures right if coins or moves are booked after the screen has opened.
void LevelCompleteView::LateUpdate() { ShowCoinsWon(); }

void LevelCompleteView::HideAll() {
  if (GameData* gd = Data()) {
    ComponentExtensions::Hide(gd->winPlayer);
    ComponentExtensions::Hide(gd->winCamera);
  }
  ComponentExtensions::Hide(this);
}

void LevelCompleteView::OnNextButtonPressed() {
  ApplicationGame* root = App();
  auto* progress = root ? root->GetLevelData() : nullptr;
  const auto* stages = root ? root->GetStageData() : nullptr;
  // Worked out before the notification below, which may move the current level on. A oneLevel run
  // never opens the map.
  const bool lastStage = progress && stages && !stages->oneLevel && !stages->stages.empty() &&
                         progress->CurrentLevel() + 1 >= static_cast<int32_t>(stages->stages.size());
  HideAll();
  Send(Notification::ContinueToNextLevel);
  if (lastStage && levelMap) levelMap->Open(true);
}

void LevelCompleteView::OnRetryButtonPressed() {
  HideAll();
  Send(Notification::ReplaySameLevel);
}

// --- LevelErrorView

void LevelErrorView::OnShow(const std::string& why) {
  if (detail) detail->text = why;
  ComponentExtensions::Show(this);
}

void LevelErrorView::OnNextButtonPressed() {
  ComponentExtensions::Hide(this);
  // The broken level was never won, so the next one is named here; past the end of the
  // list the main flow goes on at its fall-back level.
  ApplicationGame* root = App();
  // Must come before the notification, so that the flow finds the new level when it continues.
  if (auto* progress = root ? root->GetLevelData() : nullptr) progress->NextLevel(progress->CurrentLevel() + 1);
  Send(Notification::ContinueToNextLevel);
}

// --- TutorialView

void TutorialView::Awake() { uiOffset = HalfCanvas(canvas); }

// Callers set handPos first; the hand is then placed at once, without waiting for LateUpdate.
void TutorialView::ShowHand() {
  Eng::SceneObject* hand = handObj.Get();
  if (!hand) return;
  if (canvas) uiOffset = HalfCanvas(canvas);
  ComponentExtensions::Show(hand);
  // A pulse already running goes on undisturbed. Otherwise the scale is set back to 1 first, so
  // that the endless yoyo swings between 1 and 0.85 and not from wherever an earlier one stopped.
  if (!Eng::Tweens::IsTweening(hand->transform())) {
    hand->transform().SetLocalScale(Eng::Vec3(1.0f));
    Eng::Tweens::Scale(hand->transform(), 0.85f, 0.3f).SetLoops(-1, Eng::LoopType::Yoyo);
  }
  if (auto* rect = hand->GetComponent<Eng::RectTransform>(); rect && canvas)
    PlaceOverWorldPoint(*rect, *canvas, uiOffset, handPos);
}

// The position serves only for the first placement: from the next LateUpdate the hand follows the
// tap marker or its own target, and hides if neither is active.
void TutorialView::ShowTapHandAnimation(const Eng::Vec3& position) {
  handPos = position;
  ShowHand();
}

// Remembers the target so that LateUpdate can follow it. The lift is added to world y: a target at
// height 1 with lift 0.5 is pointed at from 1.5.
void TutorialView::ShowTapHandOver(Eng::SceneObject& target, float lift) {
  pointAt_ = &target;
  lift_ = lift;
  handPos = target.transform().position() + Eng::Vec3(0.0f, lift, 0.0f);
  ShowHand();
}

void TutorialView::HideTapHandOver() {
  // Without a target of its own the hand may be echoing the level's marker, so it is left alone.
  if (!pointAt_) return;
  pointAt_.Reset();
  ComponentExtensions::Hide(handObj.Get());
}

void TutorialView::LateUpdate() {
  if (canvas) uiOffset = HalfCanvas(canvas);
  Eng::SceneObject* hand = handObj.Get();
  if (!hand || !hand->activeSelf()) return;
  // The screen hand echoes the level's tap marker: it goes when the marker goes (or the
  // level does), and stays over it while the marker follows a sliding block and the camera
  // follows the character. Without a marker it may point at an object of its own.
  GameData* gd = Data();
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  TutorialElement* tutorial = level ? level->tutorialElement.Get() : nullptr;
  TapHereElement* marker = tutorial ? tutorial->tapHereElement.Get() : nullptr;
  // An active marker wins over the hand's own target, which stays remembered and takes over once
  // the marker goes.
  if (marker && marker->gameObject().activeInHierarchy()) {
    handPos = marker->transform().position();
  } else if (Eng::SceneObject* target = pointAt_.Get(); target && target->activeInHierarchy()) {
    handPos = target->transform().position() + Eng::Vec3(0.0f, lift_, 0.0f);
  } else {
    // Forgetting the target means it does not draw the hand back by becoming active again; that
    // takes a new ShowTapHandOver.
    pointAt_.Reset();
    ComponentExtensions::Hide(hand);
    return;
  }
  if (auto* rect = hand->GetComponent<Eng::RectTransform>(); rect && canvas)
    PlaceOverWorldPoint(*rect, *canvas, uiOffset, handPos);
}

}  // namespace Vantrel::Scripts::UI
