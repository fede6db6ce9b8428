#pragma once
// One square cell of a level's board: its coordinate and kind, its neighbours, whether the
// character stands on it, the block or switch on it, and its markers. A tap (press and
// release within ClickDeltaTime, the pointer kept within ClickMaxTravel) sends the
// character here through GridTileHit.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/Framework.h"
#include "game/board/GridEnums.h"

namespace Vantrel::Scripts::A_Star {
class AStarAI;
}

namespace Vantrel::Scripts::Elements {

using EnumRelated::Direction;
using EnumRelated::GridType;
using EnumRelated::TutorialType;

class Obstacle;
class GridAction;
class LevelElement;

class GridTile : public GameElement {
 public:
  Eng::Vec2i currentGridIndex{0};
  TutorialType tutorialType = TutorialType::NONE;
  Eng::Ref<Eng::SceneObject> switchObjHolder;
  GridType gridType = GridType::Walkable;
  Eng::Ref<A_Star::AStarAI> aStarAIplayer;
  Eng::Ref<Obstacle> obstacle;
  Eng::Ref<GridAction> gridAction;
  Eng::Ref<Eng::SceneObject> starObj;
  int32_t starIndex = -1;  // with a star: its index among the level's stars, in board order
  Eng::Ref<GridTile> forwardTile, backwardTile, leftTile, rightTile;
  Eng::Ref<Eng::SceneObject> tapFX;
  Eng::Ref<Eng::SceneObject> highlightObj;
  Eng::Ref<Eng::SceneObject> directionObj;
  Eng::Vec4 highlightColor{1.0f};
  Eng::Vec4 actualColor{1.0f};
  Eng::Ref<Eng::MeshRenderer> _renderer;
  bool isCameraRotate = false;
  Eng::Vec3 camRotValue{0.0f};
  float rotDuration = 0.5f;
  Eng::Ref<LevelElement> levelElement;
  // The last press on the tile: its event's own time and where it went down.
  double downClickTime = 0.0;
  Eng::Vec2 downClickPosition{0.0f};
  // A finger's tap lasts 0.1-0.25 s; a deliberate hold (the phones' own long press starts
  // at 0.4-0.5 s) is no tap. Judged by the events' times, at any frame rate.
  static constexpr double ClickDeltaTime = 0.4;
  // How far a finger may roll between press and release, as a share of the screen's
  // shorter side; a longer way is a drag (the camera's pan), not a tap.
  static constexpr float ClickMaxTravel = 0.03f;
  Eng::RoutineHandle blinkCo;
  int count = 0;

  void Awake() override;

  virtual void RotateCamera();
  // A tap on this piece, once the press and release made one: the game takes it while input
  // is open (BoardTapped tells who records the level's taps) and acts on it. An undo's
  // replay taps through here too.
  virtual void OnTap();
  virtual void OnGridHit();
  virtual void OnPlayerAction();
  void OnPointerDown(const Eng::PointerEvent& e) override;
  void OnPointerUp(const Eng::PointerEvent& e) override;

  void SetPlayer(A_Star::AStarAI* _playerAI);
  void ResetPlayer() { aStarAIplayer.Reset(); }
  void SetObstacle(Obstacle* _obstacle);
  void ResetObstacle();
  void ShowTutorial();
  void HightlightGrid(bool isHighlight);
  // Ends a running tap blink with the tile in its own colour (a tap that turned out to have
  // no way is not confirmed).
  void StopBlink();
  void ShowDirection(Direction direction);
  void HideDirection();
  Eng::SceneObject* DirectionObj() const { return directionObj.Get(); }
  Eng::Vec3 GetCurrentPosition() const;
  Eng::Collider* GetCollider() const;

  GridTile* GetNeighbourLeft() const;
  GridTile* GetNeighbourRight() const;
  GridTile* GetNeighbourTop() const;
  GridTile* GetNeighbourBottom() const;
  void GetNeighbours();
  // Authoring: the level root of the level this tile belongs to.
  void GetLevelElement();

 protected:
  Eng::Routine BlinkRoutine();
  Eng::Tween shake_;  // the tap's shake, while it runs
};

}  // namespace Vantrel::Scripts::Elements
