#include "game/board/GridTile.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/render/ParticleSystem.h"
#include "game/agent/AStarAI.h"
#include "game/board/CoinElement.h"
#include "game/board/GridElements.h"
#include "game/board/LevelElement.h"

// The pieces of later levels: their calls below compile in once their classes exist, and a
// board without them behaves as one without blocks, switches or tutorial markers.
#include "game/board/Obstacle.h"
#include "game/ui/TutorialElement.h"
#include "game/flow/GameAccess.h"

namespace Vantrel::Scripts::Elements {

using ProjectUtility::Engine::Core::Utility::ComponentExtensions;

namespace {
using Vantrel::Scripts::Game::Data;
}  // namespace

void GridTile::Awake() {
  _renderer = gameObject().GetComponent<Eng::MeshRenderer>();
  // Material 1 is the one that blinks. Its shared colour, read here, is what BlinkRoutine and
  // StopBlink return to; with fewer than two materials the tile never blinks.
  if (_renderer && _renderer->materialCount() >= 2)
    if (Eng::Material* m = _renderer->sharedMaterial(1)) actualColor = m->color;
}

void GridTile::OnPointerDown(const Eng::PointerEvent& e) {
  downClickTime = e.time;
  downClickPosition = e.position;
}

void GridTile::OnPointerUp(const Eng::PointerEvent& e) {
  // A long press or a drag is no tap (the player may be looking around), and neither is a
  // finger of a pinch.
  if (e.time - downClickTime > ClickDeltaTime) return;
  if (GameData* gd = Data(); gd && gd->viewPinched) return;
  const float reach = ClickMaxTravel * static_cast<float>(std::min(Eng::Screen::width, Eng::Screen::height));
  if (glm::distance(e.position, downClickPosition) > reach) return;
  OnTap();
}

void GridTile::OnTap() {
  GameData* gd = Data();
  if (!gd || !gd->canMove) return;
  if (gridType == GridType::Empty) return;
  ++gd->levelTaps;
  // A tap an undo catches up again was announced when the player made it.
  if (!Eng::Time::unseen) {
    NotificationParam tapped;
    tapped.gameObjectData->emplace_back(&gameObject());
    tapped.intData->push_back(gd->levelTaps);
    if (ApplicationGame* app = App()) app->Notify(Notification::BoardTapped, &tapped);
  }
  OnGridHit();
}

void GridTile::OnGridHit() {
  if (gridType == GridType::Obstacle) return;
  GameData* gd = Data();
  if (!gd) return;
  // With a block selected, this tap is the destination of its push.
  if (Obstacle* selected = gd->selectedObstacle.Get()) {
    // While the selected block moves, the tap is dropped whole: isClicked and nextTile stay as
    // they were.
    if (selected->isMoving) return;
    selected->isMovable = true;
  }
  gd->isClicked = true;
  gd->nextTile = this;
  // A tap on the current tile still records the click and nextTile, but gives no effect, blink,
  // shake or notification.
  if (gd->currentTile == this) return;
  // The character's mark stays on its tile until it really leaves (the walk starts): a tap
  // whose path fails leaves the blocks beside it pushable.
  if (Eng::SceneObject* fx = tapFX.Get()) {
    ComponentExtensions::Show(fx);
    if (auto* ps = fx->GetComponent<Eng::ParticleSystem>()) ps->Play();
  }
  if (!gridAction && gridType != GridType::Target) {
    count = 0;
    blinkCo = StartRoutine(BlinkRoutine());
  }
  // A shake still running is finished first, so the new one starts (and ends) at the
  // tile's rest pose rather than wherever the old one had got to.
  if (shake_) shake_.Kill(true);
  shake_ = Eng::Tweens::ShakePosition(transform(), 0.4f, Eng::Vec3(0.4f), 10, 90.0f, false, true);
  // Sent after the blink has started, so a receiver that finds no way can end it with StopBlink.
  if (ApplicationGame* app = App()) app->Notify(Notification::GridTileHit);
}

void GridTile::StopBlink() {
  if (!blinkCo) return;
  StopRoutine(blinkCo);
  Eng::MeshRenderer* r = _renderer.Get();
  // The routine may have been stopped in its highlighted phase, so the colour is put back by hand.
  if (r && r->materialCount() >= 2) r->material(1).color = actualColor;
}

// One pass shows the highlight for 0.2 seconds and the own colour for 0.2 seconds, then starts the
// next pass and stores it in blinkCo, so StopBlink reaches the pass now running. A tap sets count
// to 0; passes end with count at 1, 2 and 3 and go on, and the fourth stops. Undisturbed, that
// makes four blinks in about 1.6 seconds.
Eng::Routine GridTile::BlinkRoutine() {
  ++count;
  Eng::MeshRenderer* r = _renderer.Get();
  if (!r || r->materialCount() < 2) co_return;
  r->material(1).color = highlightColor;
  co_await Eng::WaitSeconds{0.2f};
  // The raw pointer dates from before the wait, so the Ref is asked again before it is used. After
  // the second wait it is no longer touched.
  if (!_renderer) co_return;
  r->material(1).color = actualColor;
  co_await Eng::WaitSeconds{0.2f};
  if (count <= 3) blinkCo = StartRoutine(BlinkRoutine());
}

void GridTile::OnPlayerAction() {
  Eng::SceneObject* star = starObj.Get();
  if (!star || !star->activeSelf()) return;
  ComponentExtensions::Hide(star);
  Eng::Vec3 screen{0.0f};
  if (Eng::Camera* cam = Eng::Camera::main()) screen = cam->WorldToScreenPoint(star->transform().position());
  // Whether it pays a coin is the progress keeper's to say: a star pays once per stage.
  NotificationParam taken(Mode::intData | Mode::vector3Data);
  taken.intData->push_back(starIndex);
  taken.vector3Data->push_back(screen);
  if (ApplicationGame* app = App()) app->Notify(Notification::StarCollected, &taken);
}

void GridTile::SetPlayer(A_Star::AStarAI* _playerAI) {
  // Clearing the player from the listed tiles first leaves this one as the only listed tile that
  // holds it. Without a level or grid nothing is cleared.
  if (LevelElement* level = levelElement.Get())
    if (GridElements* grid = level->gridElements.Get()) grid->ResetAllPlayerRef();
  aStarAIplayer = _playerAI;
  ShowTutorial();
  if (isCameraRotate) RotateCamera();
}

// The kind held before is not remembered: ResetObstacle makes the tile Walkable whatever it was.
void GridTile::SetObstacle(Obstacle* _obstacle) {
  obstacle = _obstacle;
  gridType = GridType::Obstacle;
}

void GridTile::ResetObstacle() {
  obstacle.Reset();
  gridType = GridType::Walkable;
}

// A tile without a hint hides the marker instead of leaving it alone, so stepping from a hinted
// tile to a plain one clears it.
void GridTile::ShowTutorial() {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  TutorialElement* tutorial = level ? level->tutorialElement.Get() : nullptr;
  if (!tutorial) return;
  if (tutorialType == TutorialType::SELECT_SWITCH) tutorial->ShowTutorial(tutorialType, switchObjHolder.Get());
  else if (tutorialType != TutorialType::NONE) tutorial->ShowTutorial(tutorialType, nullptr);
  else tutorial->HideTutorial();
}

void GridTile::RotateCamera() {
  ApplicationGame* app = App();
  if (!app) return;
  NotificationParam p;
  p.vector3Data->push_back(camRotValue);
  p.floatData->push_back(rotDuration);
  app->Notify(Notification::RotateCamera, &p);
}

void GridTile::HightlightGrid(bool isHighlight) {
  Eng::SceneObject* h = highlightObj.Get();
  if (!h) return;
  if (isHighlight) ComponentExtensions::Show(h);
  else ComponentExtensions::Hide(h);
}

void GridTile::ShowDirection(Direction direction) {
  Eng::SceneObject* arrow = directionObj.Get();
  if (!arrow) return;
  // Yaw counts from Right at 0, with Up at -90, Down at 90 and Left at 180. None keeps the arrow's
  // last rotation but still shows it.
  float yaw = 0.0f;
  bool turn = true;
  switch (direction) {
    case Direction::Left: yaw = 180.0f; break;
    case Direction::Right: yaw = 0.0f; break;
    case Direction::Up: yaw = -90.0f; break;
    case Direction::Down: yaw = 90.0f; break;
    default: turn = false; break;
  }
  if (turn) arrow->transform().SetEulerAngles({-90.0f, yaw, 0.0f});
  ComponentExtensions::Show(arrow);
}

void GridTile::HideDirection() { ComponentExtensions::Hide(directionObj.Get()); }

Eng::Vec3 GridTile::GetCurrentPosition() const { return transform().position(); }

Eng::Collider* GridTile::GetCollider() const { return gameObject().GetComponent<Eng::Collider>(); }

GridTile* GridTile::GetNeighbourLeft() const {
  if (currentGridIndex.x <= 0) return nullptr;
  GridElements* grid = levelElement ? levelElement->gridElements.Get() : nullptr;
  return grid ? grid->GetGrid(currentGridIndex.x - 1, currentGridIndex.y) : nullptr;
}

GridTile* GridTile::GetNeighbourRight() const {
  GridElements* grid = levelElement ? levelElement->gridElements.Get() : nullptr;
  if (!grid || currentGridIndex.x >= grid->mapWidth - 1) return nullptr;
  return grid->GetGrid(currentGridIndex.x + 1, currentGridIndex.y);
}

GridTile* GridTile::GetNeighbourTop() const {
  GridElements* grid = levelElement ? levelElement->gridElements.Get() : nullptr;
  if (!grid || currentGridIndex.y >= grid->mapHeight - 1) return nullptr;
  return grid->GetGrid(currentGridIndex.x, currentGridIndex.y + 1);
}

GridTile* GridTile::GetNeighbourBottom() const {
  if (currentGridIndex.y <= 0) return nullptr;
  GridElements* grid = levelElement ? levelElement->gridElements.Get() : nullptr;
  return grid ? grid->GetGrid(currentGridIndex.x, currentGridIndex.y - 1) : nullptr;
}

// Stores a snapshot that does not follow later changes to the board, so it has to run again after
// a tile joins. For a tile at (2, 3), left is (1, 3), right (3, 3), forward (2, 4) and backward
// (2, 2); a missing neighbour overwrites the old link with null.
void GridTile::GetNeighbours() {
  leftTile = GetNeighbourLeft();
  rightTile = GetNeighbourRight();
  forwardTile = GetNeighbourTop();
  backwardTile = GetNeighbourBottom();
}

void GridTile::GetLevelElement() { levelElement = gameObject().GetComponentInParent<LevelElement>(); }

}  // namespace Vantrel::Scripts::Elements
