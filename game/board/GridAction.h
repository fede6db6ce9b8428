#pragma once
// Switch plates. A switch lies on a board tile and changes the level when the character
// (its "Player" collider entering the switch's trigger, or the agent at its waypoints and
// on arrival) or a pushed block comes onto it: MoveGridAction slides a part of the board,
// RotateGridAction turns one, SpikeGridAction lowers and raises spikes over a cell. The
// moving and turning kinds act once; the spikes toggle at every activation.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {

class GridTile;

class GridAction : public GameElement {
 public:
  Eng::Ref<GridTile> holdTile;
  bool isActivated = false;
  std::shared_ptr<Eng::Material> switchMat;
  Eng::Ref<Eng::MeshRenderer> _renderer;
  Eng::Ref<Eng::SceneObject> switchFX;
  bool isCameraShake = false;
  float shakeDuration = 0.3f;
  float shakeMagnitude = 0.2f;
  bool isCameraRotate = false;
  Eng::Vec3 camRotValue{0.0f};

  virtual void OnMakeAction();
  virtual void RotateCamera();
  void ChangeMat();
  void ShakeCamera();

  void OnTriggerEnter(Eng::Collider& other) override;
};

class MoveGridAction : public GridAction {
 public:
  static constexpr float kMoveDuration = 0.5f;
  Eng::Ref<Eng::SceneObject> target;
  Eng::Vec3 targetPosition{0.0f};

  void OnMakeAction() override;
  void SetPosition();
  void ModifyTag();
};

class RotateGridAction : public GridAction {
 public:
  static constexpr float kTurnDuration = 1.0f;
  static constexpr float kCameraLead = 0.54f;
  Eng::Ref<Eng::SceneObject> target;
  Eng::Vec3 rotateAngle{0.0f};

  void OnMakeAction() override;
  void RotateCamera() override;

 private:
  // Turns the part to rotateAngle over kTurnDuration and settles the board after it.
  void Turn(Eng::SceneObject& part);
};

class SpikeGridAction : public GridAction {
 public:
  static constexpr float kUpHeight = 4.0f;
  Eng::Ref<Eng::SceneObject> spikeObj;
  Eng::Ref<Eng::SceneObject> trapHolderObj;
  bool spikeOpen = true;
  float duration = 1.0f;

  void OnMakeAction() override;
  void SpikeCloseAnim();
  void SpikeOpenAnim();
  // The character or a block stands in the guarded cell.
  bool CellTaken() const;

 private:
  Eng::Routine RaiseWhenClear();
  void Raise();
  Eng::RoutineHandle raise_;
};

// Every collider on an object and below it, in depth-first order.
std::vector<Eng::Collider*> CollidersUnder(Eng::SceneObject& root);
// The world box around all of them (empty bounds at the object when it has none).
Eng::Bounds AreaOf(Eng::SceneObject& root);
// A part of the board starts to move (its cells shut, the character's walk is planned
// again or it rides along) and comes to rest again (the board is read afresh); `from` is
// the part's AreaOf before the move.
void BeginPartMove(Eng::SceneObject& part);
void EndPartMove(Eng::SceneObject& part, const Eng::Bounds& from);
// A piece has come to rest (a part, or a block on a tile, in its gap or in the water): the
// graph over `area` is read afresh from the board at once, whatever else is still on its
// way; only the cells of parts still moving stay shut.
void SettleBoard(Eng::Scene& scene, const Eng::Bounds& area);

}  // namespace Vantrel::Scripts::Elements
