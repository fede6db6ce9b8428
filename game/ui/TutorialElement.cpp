/*
 * Runs the two kinds of marker a teaching level shows. ShowArrow fills arrow and _colors side by
 * side from arrowTiles, then starts ShowBlinking, which lights the arrows in path order through
 * SetColor. ShowTutorial picks an anchor object and a height for the hint, puts the tap marker
 * there and sends the same point out as HandTutorial; LateUpdate then keeps the marker over the
 * anchor as it moves. The anchor, height and step stay stored after the marker is hidden, so
 * whether they count is read from the marker's active state.
 */
#include "game/ui/TutorialElement.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"

namespace Vantrel::Scripts::UI {

// Declared in the enclosing namespace, because a declaration inside the unnamed one below would
// name a different, undefined function. The constant's initializer calls it during static
// initialization, so registration needs no explicit call from the game's start-up.
void RegisterTutorialPiece();
namespace {
// Level files may carry a "tutorial" section as soon as the markers are part of the game.
const bool kPieceRegistered = (RegisterTutorialPiece(), true);
}  // namespace

using Elements::GridTile;

// Tells direction along one axis only, whatever the distance: from (2,1) to (2,4), dx is 0 and dy
// is 3, which gives Up. A diagonal pair or the same cell twice gives None.
Direction TutorialElement::GetDirection(const GridTile& startTile, const GridTile& endTile) {
  const int dx = endTile.currentGridIndex.x - startTile.currentGridIndex.x;
  const int dy = endTile.currentGridIndex.y - startTile.currentGridIndex.y;
  if (dy == 0 && dx >= 1) return Direction::Right;
  if (dy == 0 && dx <= -1) return Direction::Left;
  if (dx == 0 && dy >= 1) return Direction::Up;
  if (dx == 0 && dy <= -1) return Direction::Down;
  return Direction::None;
}

namespace {

// May return null; ShowArrow and SetColor both check before they touch the colour.
Eng::SpriteRenderer* ArrowRenderer(Eng::SceneObject& o) { return o.GetComponentInChildren<Eng::SpriteRenderer>(true); }

}  // namespace

void TutorialElement::ShowArrow() {
  // ShowBlinking stops once count passes 1, so without this reset a second call would get one pass
  // instead of two.
  count = 0;
  _colors.clear();
  // Arrows and colours go together by index; a second call must not leave the first
  // call's arrows ahead of the new colours.
  arrow.clear();
  // An earlier sweep must end before the lists are refilled, or two routines would step the same
  // count and flags.
  StopRoutine(blinking_);
  const size_t n = arrowTiles.size();
  for (size_t i = 0; i < n; ++i) {
    GridTile* tile = arrowTiles[i].Get();
    if (!tile) continue;
    // An arrow points at the next tile; the last one has no next and repeats the step that led to
    // it. On a path A, B, C the arrows use A to B, B to C, and again B to C. A tile with no live
    // neighbour in the list gets None.
    Direction direction = Direction::None;
    if (i + 1 < n && arrowTiles[i + 1])
      direction = GetDirection(*tile, *arrowTiles[i + 1]);
    else if (i > 0 && arrowTiles[i - 1])
      direction = GetDirection(*arrowTiles[i - 1], *tile);
    tile->ShowDirection(direction);
    Eng::SceneObject* obj = tile->DirectionObj();
    // A tile without a direction object adds to neither list, which keeps arrow and _colors equal
    // in length. After such a skip their index no longer equals the tile index i.
    if (!obj) continue;
    arrow.push_back(obj);
    Eng::SpriteRenderer* r = ArrowRenderer(*obj);
    if (i == 1) {
      if (r) r->color = highlightColor;
      _colors.emplace_back(true, 1);
    } else {
      if (r) r->color = transparentColor;
      _colors.emplace_back(false, static_cast<int>(i));
    }
  }
  blinking_ = StartRoutine(ShowBlinking());
}

// Lights the arrow at once, holds it for 0.3 s, then fades its alpha to 0 over 0.5 s. A flash
// lasts 0.8 s while the next arrow starts 0.1 s later, so several neighbours glow together and the
// wave has a tail.
void TutorialElement::SetColor(Eng::SceneObject& arrowObject) {
  Eng::SpriteRenderer* r = ArrowRenderer(arrowObject);
  if (!r) return;
  r->color = highlightColor;
  Eng::Ref<Eng::SpriteRenderer> ref(r);
  Eng::TweenManager::Of(scene())
      .To<float>([ref] { return ref ? ref->color.a : 0.0f; },
                 [ref](const float& a) {
                   // The tween runs after this call has returned, so both lambdas test the
                   // reference before using the renderer.
                   if (ref) ref->color.a = a;
                 },
                 0.0f, 0.5f, r->LifeToken(), r)
      .SetDelay(0.3f);
}

Eng::Routine TutorialElement::ShowBlinking() {
  // Two lit waves run along the path, one arrow every 0.1 s; then the arrows stay faded.
  for (;;) {
    // With four arrows a pass takes 4 * 0.1 + 0.4 = 0.8 s, and the routine returns after the
    // second pass, 1.6 s in. Flags flip once a pass and so end where they began.
    count += 1;
    for (size_t i = 0; i < _colors.size(); ++i) {
      _colors[i].isBlinking = !_colors[i].isBlinking;
      if (i < arrow.size())
        if (Eng::SceneObject* a = arrow[i].Get()) SetColor(*a);
      co_await Eng::WaitSeconds{0.1f};
    }
    co_await Eng::WaitSeconds{0.4f};
    if (count > 1) co_return;
  }
}

// Stopping the routine comes first, so it cannot light another arrow after they are hidden. The
// lists stay filled until the next ShowArrow.
void TutorialElement::HideArrowAnimation() {
  StopRoutine(blinking_);
  for (const auto& a : arrow) ComponentExtensions::Hide(a);
}

void TutorialElement::HideArrow() {
  Eng::SceneObject* a = arrowObj.Get();
  if (!a) return;
  Eng::Tweens::Kill(a->transform());
  ComponentExtensions::Hide(a);
}

void TutorialElement::ShowTutorial(TutorialType tutorialType, Eng::SceneObject* targetObj) {
  const int value = static_cast<int>(tutorialType);
  // Values outside 1 to 5 stand for no hint and take the marker down.
  if (value < 1 || value > 5) {
    HideTutorial();
    return;
  }
  HideArrow();
  TapHereElement* marker = tapHereElement.Get();
  // The push hint makes sense only while the character stands on the grab tile, that is, while
  // that tile's aStarAIplayer is set. Until then the marker is hidden.
  if (tutorialType == TutorialType::PUSH_OBSTACLE_PROPER && (!obstacleGrabTile || !obstacleGrabTile->aStarAIplayer)) {
    if (marker) marker->OnHide();
    return;
  }
  Eng::SceneObject* anchor = nullptr;
  float height = 0.0f;
  switch (tutorialType) {
    case TutorialType::PROPER_OBSTACLE_PLACE:
      anchor = obstacleGrabTile ? &obstacleGrabTile->gameObject() : nullptr;
      height = tileHeight;
      break;
    case TutorialType::SELECT_OBSTACLE:
      anchor = TutorialBlock();
      height = obstacleHeight;
      break;
    case TutorialType::PUSH_OBSTACLE_PROPER:
      anchor = correctTapTile ? &correctTapTile->gameObject() : nullptr;
      height = tileHeight;
      break;
    case TutorialType::SELECT_TARGET:
      anchor = endTargetTile ? &endTargetTile->gameObject() : nullptr;
      height = targetHeight;
      break;
    // The one hint whose anchor comes from the caller; the others ignore targetObj.
    case TutorialType::SELECT_SWITCH:
      anchor = targetObj;
      height = targetHeight;
      break;
    default:
      break;
  }
  // A level that names no anchor for a hint it uses shows nothing for it.
  if (!marker || !anchor) return;
  anchor_ = anchor;
  anchorHeight_ = height;
  step_ = tutorialType;
  const Eng::Vec3 at = anchor->transform().position() + Eng::Vec3(0.0f, height, 0.0f);
  marker->transform().SetPosition(at);
  // The parameter is a local, so a receiver must copy the point during Notify, as UIController
  // does when it keeps a hand for the start of play.
  NotificationParam param(Mode::vector3Data);
  param.vector3Data->push_back(at);
  if (ApplicationGame* root = App()) root->Notify(Notification::HandTutorial, &param);
  marker->OnShow();
}

TutorialType TutorialElement::ShownStep() const {
  const TapHereElement* marker = tapHereElement.Get();
  // step_ is not cleared on hiding, so the marker's active state in the hierarchy decides whether
  // it is reported.
  return marker && marker->gameObject().activeInHierarchy() ? step_ : TutorialType::NONE;
}

Eng::SceneObject* TutorialElement::TutorialBlock() const {
  if (obstacle) return obstacle.Get();
  if (obstacleTile && obstacleTile->obstacle) return &obstacleTile->obstacle->gameObject();
  auto* level = gameObject().GetComponentInParent<Elements::LevelElement>();
  if (!level) return nullptr;
  for (const auto& block : level->obstacles)
    if (block) return &block->gameObject();
  return nullptr;
}

void TutorialElement::LateUpdate() {
  // The marker hovers over its anchor wherever that goes (a block pushed along, a part of
  // the board that slides); the screen hand follows the marker.
  TapHereElement* marker = tapHereElement.Get();
  Eng::SceneObject* anchor = anchor_.Get();
  // Without a live anchor the marker stays where it last was.
  if (!marker || !anchor || !marker->gameObject().activeSelf()) return;
  marker->transform().SetPosition(anchor->transform().position() + Eng::Vec3(0.0f, anchorHeight_, 0.0f));
}

// Leaves the path arrows and their sweep alone; HideArrowAnimation ends those.
void TutorialElement::HideTutorial() {
  HideArrow();
  if (TapHereElement* marker = tapHereElement.Get()) marker->OnHide();
}

}  // namespace Vantrel::Scripts::UI
