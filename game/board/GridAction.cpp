#include "game/board/GridAction.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"
#include "engine/tween/TransformTweens.h"
#include "game/agent/AStarAI.h"
#include "game/agent/AStarElement.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridElements.h"
#include "game/board/LevelBuilder.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/NoWayMark.h"
#include "game/board/Obstacle.h"
#include "game/flow/GameAccess.h"
#include "game/settings/AudioController.h"

namespace Vantrel::Scripts::Elements {

namespace {

using Vantrel::Scripts::Game::Data;
using Vantrel::Scripts::Game::Send;

A_Star::AStarElement* Keeper() {
  GameData* gd = Data();
  return gd ? gd->aStarElement.Get() : nullptr;
}
std::string Text(const Eng::Vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}
void Collect(Eng::SceneObject& o, std::vector<Eng::Collider*>& out) {
  for (Eng::Collider* c : o.GetComponents<Eng::Collider>()) out.push_back(c);
  for (Eng::Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}

}  // namespace

std::vector<Eng::Collider*> CollidersUnder(Eng::SceneObject& root) {
  std::vector<Eng::Collider*> out;
  Collect(root, out);
  return out;
}

Eng::Bounds AreaOf(Eng::SceneObject& root) {
  Eng::Bounds area;
  bool any = false;
  for (Eng::Collider* c : CollidersUnder(root)) {
    const Eng::Bounds b = c->bounds();
    if (!any) area = b;
    area.min = glm::min(area.min, b.min);
    area.max = glm::max(area.max, b.max);
    any = true;
  }
  if (!any) area.min = area.max = root.transform().position();
  return area;
}

namespace {

bool IsUnder(const Eng::Transform* t, const Eng::Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

A_Star::AStarAI* Agent() {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  return level ? level->aStarAI.Get() : nullptr;
}

// A part never comes to rest on another piece: the block (standing, or lying in its gap as
// floor) or the character's tile on a cell that one of the part's tiles would end on, were
// the part to stand at `endPosition` turned to `endRotation` (world). Pieces on the part
// itself ride along and are never in its way.
GridTile* PieceInTheWay(Eng::SceneObject& part, const Eng::Vec3& endPosition, const Eng::Quat& endRotation) {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  GridElements* grid = level ? level->gridElements.Get() : nullptr;
  if (!grid) return nullptr;
  const Eng::Transform& t = part.transform();
  const Eng::Quat back = glm::inverse(t.rotation());
  std::vector<Eng::Vec2i> cells;
  for (Eng::Collider* c : CollidersUnder(part))
    if (c->gameObject().GetComponent<GridTile>()) {
      const Eng::Vec3 end = endPosition + endRotation * (back * (c->transform().position() - t.position()));
      cells.push_back(grid->PositionToCoord(end));
    }
  auto onPart = [&](const GridTile* tile) { return tile && IsUnder(&tile->transform(), t); };
  auto inTheWay = [&](const Eng::Vec3& p) {
    return std::find(cells.begin(), cells.end(), grid->PositionToCoord(p)) != cells.end();
  };
  for (const auto& ref : level->obstacles) {
    Obstacle* block = ref.Get();
    if (!block || !block->gameObject().activeInHierarchy() || onPart(block->gridTile.Get())) continue;
    if (block->isDropInWater && !block->isFloor()) continue;  // going under
    if (inTheWay(block->transform().position())) return block;
  }
  A_Star::AStarAI* agent = Agent();
  if (agent && !onPart(agent->currentTile.Get()) && inTheWay(agent->transform().position()))
    return agent->currentTile.Get();
  return nullptr;
}

// The switch's press then does nothing but show the red cross on that piece's cell; the
// switch stays unused, to be pressed again once the way is clear.
bool RefusedForPieceInTheWay(Eng::SceneObject& part, const Eng::Vec3& endPosition, const Eng::Quat& endRotation) {
  GridTile* taken = PieceInTheWay(part, endPosition, endRotation);
  if (!taken) return false;
  Eng::Log::Info("a piece stands where the part would come to rest: " + taken->gameObject().name);
  GameData* gd = Data();
  if (LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr)
    if (auto* mark = level->gameObject().GetComponentInChildren<NoWayMark>(true)) mark->Show(*taken);
  return true;
}

}  // namespace

// A part of the board is about to move. Its cells shut at once, so no walk heads onto it
// while it travels (a walk under way is planned again, or ends on the cell it has reached);
// a character standing on it rides along, taking no taps until the part has settled.
void BeginPartMove(Eng::SceneObject& part) {
  Eng::Pathfinder& nav = part.scene().Service<Eng::Pathfinder>();
  LevelElement::MovingPart moving{Eng::Ref<Eng::SceneObject>(&part), {}};
  for (Eng::Collider* c : CollidersUnder(part)) {
    moving.from.push_back(c->bounds());
    if (Eng::GridNode* node = nav.GetNearest(c->transform().position())) node->walkable = false;
    nav.UpdateGraphs(Eng::GraphUpdate::SetWalkable(c->bounds(), false));
  }
  if (GameData* gd = Data())
    if (LevelElement* level = gd->currentLevelElement.Get()) level->movingParts.push_back(std::move(moving));
  // Blocks at rest on the part go with it.
  if (GameData* gd = Data())
    if (LevelElement* level = gd->currentLevelElement.Get())
      for (const auto& ref : level->obstacles) {
        Obstacle* block = ref.Get();
        GridTile* under = block ? block->gridTile.Get() : nullptr;
        if (under && !block->isMoving && !block->isDropInWater && IsUnder(&under->transform(), part.transform()))
          block->transform().SetParent(&part.transform(), true);
      }
  A_Star::AStarAI* agent = Agent();
  if (!agent) return;
  Eng::RaycastHit below;
  const bool standing = part.scene().Service<Eng::PhysicsWorld>().Raycast(
      agent->transform().position() + Eng::Vec3(0.0f, 0.5f, 0.0f), Eng::Vec3(0.0f, -1.0f, 0.0f), below, 2.0f);
  if (standing && below.gameObject && IsUnder(&below.gameObject->transform(), part.transform())) {
    agent->StopFollowingPath();
    if (GameData* gd = Data()) gd->canMove = false;
    agent->transform().SetParent(&part.transform(), true);
    return;
  }
  if (agent->IsWalking() && !agent->FollowsPush() && agent->WalkCrossesShutCell()) agent->OnSearchpath();
}

// The part has come to rest: the cells it left and the cells it covers now are read again
// from the board, its tiles take the coordinates of the cells they stand on (so neighbours,
// pushes and taps see the board as it is), and a character that rode along arrives where
// it now stands.
void EndPartMove(Eng::SceneObject& part, const Eng::Bounds& from) {
  Eng::Bounds both = AreaOf(part);
  both.min = glm::min(both.min, from.min);
  both.max = glm::max(both.max, from.max);
  if (GameData* gd = Data())
    if (LevelElement* level = gd->currentLevelElement.Get()) {
      auto& moving = level->movingParts;
      moving.erase(std::remove_if(moving.begin(), moving.end(),
                                  [&part](const LevelElement::MovingPart& m) { return m.part.Get() == &part || !m.part; }),
                   moving.end());
    }
  SettleBoard(part.scene(), both);
  GridElements* grid = nullptr;
  for (Eng::Collider* c : CollidersUnder(part))
    if (GridTile* tile = c->gameObject().GetComponent<GridTile>()) {
      if (LevelElement* level = tile->levelElement.Get()) grid = level->gridElements.Get();
      if (grid) tile->currentGridIndex = grid->PositionToCoord(tile->transform().position());
    }
  if (grid) grid->ShowNeighbourTiles();
  LevelElement* level = Data() ? Data()->currentLevelElement.Get() : nullptr;
  if (level)
    for (const auto& ref : level->obstacles)
      if (Obstacle* block = ref.Get(); block && block->transform().parent() == &part.transform())
        block->transform().SetParent(part.transform().parent(), true);
  A_Star::AStarAI* agent = Agent();
  if (agent && agent->transform().parent() == &part.transform()) {
    agent->transform().SetParent(level ? &level->transform() : nullptr, true);
    // It arrives on the middle of the tile it rode on.
    Eng::RaycastHit below;
    if (part.scene().Service<Eng::PhysicsWorld>().Raycast(agent->transform().position() + Eng::Vec3(0.0f, 0.5f, 0.0f),
                                                          Eng::Vec3(0.0f, -1.0f, 0.0f), below, 2.0f) &&
        below.gameObject)
      if (GridTile* tile = below.gameObject->GetComponent<GridTile>()) agent->transform().SetPosition(tile->transform().position());
    agent->CheckGrid();
  }
}

void SettleBoard(Eng::Scene& scene, const Eng::Bounds& area) {
  Eng::Pathfinder& nav = scene.Service<Eng::Pathfinder>();
  nav.UpdateGraphs(area);
  // A part on its way may pass over the area: it is no floor to stand on yet.
  if (GameData* gd = Data())
    if (LevelElement* level = gd->currentLevelElement.Get())
      for (const LevelElement::MovingPart& m : level->movingParts)
        if (Eng::SceneObject* part = m.part.Get()) {
          for (const Eng::Bounds& b : m.from) nav.UpdateGraphs(Eng::GraphUpdate::SetWalkable(b, false));
          for (Eng::Collider* c : CollidersUnder(*part))
            nav.UpdateGraphs(Eng::GraphUpdate::SetWalkable(c->bounds(), false));
        }
  // At once, not at the next search: the walk under way and the push checks read the nodes.
  nav.FlushGraphUpdates();
  nav.FloodFill();
}

// --- base

void GridAction::OnMakeAction() {
  ControllerRelated::AudioController::PlaySound(EnumRelated::AudioType::Switch);
  ComponentExtensions::Show(switchFX);
  NotificationParam p;
  p.intData->push_back(static_cast<int32_t>(DropPlace::NONE));
  Send(Notification::ShowEmoji, &p);
}

void GridAction::ChangeMat() {
  Eng::MeshRenderer* r = _renderer.Get();
  if (!r || !switchMat) return;
  for (int i = 0; i < std::max(1, r->materialCount()); ++i) r->SetSharedMaterial(i, switchMat);
  D::Log("change mat");
}

void GridAction::ShakeCamera() {
  if (!isCameraShake) return;
  NotificationParam p;
  p.floatData->push_back(shakeDuration);
  p.floatData->push_back(shakeMagnitude);
  Send(Notification::ShakeCamera, &p);
}

void GridAction::RotateCamera() {
  if (!isCameraRotate) return;
  NotificationParam p;
  p.vector3Data->push_back(camRotValue);
  Send(Notification::RotateCamera, &p);
}

void GridAction::OnTriggerEnter(Eng::Collider& other) {
  D::Log("switch trigger" + other.gameObject().name);
  if (!other.gameObject().CompareTag("Player")) return;
  // Through the character, which presses a plate once for each visit (the trigger and the
  // arrival on the same plate are one press).
  if (auto* agent = other.gameObject().GetComponent<A_Star::AStarAI>()) agent->PressPlate(this);
  else OnMakeAction();
}

// --- moving part

void MoveGridAction::OnMakeAction() {
  if (isActivated) return;
  if (Eng::SceneObject* part = target.Get();
      part && RefusedForPieceInTheWay(*part, targetPosition, part->transform().rotation()))
    return;
  isActivated = true;
  GridAction::OnMakeAction();
  ChangeMat();
  Eng::SceneObject* part = target.Get();
  if (!part) return;
  auto payload = std::make_shared<NotificationParam>();
  payload->vector3Data->push_back(part->transform().position());
  payload->vector3Data->push_back(targetPosition);
  RotateCamera();  // the view turns as the part slides
  ShakeCamera();
  ModifyTag();
  const Eng::Bounds from = AreaOf(*part);
  BeginPartMove(*part);
  Eng::Ref<Eng::SceneObject> moved(part);
  Eng::Tweens::Move(part->transform(), targetPosition, kMoveDuration).OnComplete([moved, from, payload] {
    if (Eng::SceneObject* p = moved.Get()) EndPartMove(*p, from);
    Send(Notification::GridMoveUpdate, payload.get());
  });
}

void MoveGridAction::SetPosition() {
  if (Eng::SceneObject* part = target.Get()) targetPosition = part->transform().position();
}

void MoveGridAction::ModifyTag() {
  Eng::SceneObject* part = target.Get();
  if (!part) return;
  scene().Service<Eng::Pathfinder>().UpdateGraphs(Eng::GraphUpdate::PaintTag(AreaOf(*part), 0));
}

// --- turning part

void RotateGridAction::OnMakeAction() {
  if (isActivated) return;
  if (Eng::SceneObject* part = target.Get()) {
    const Eng::Transform* parent = part->transform().parent();
    const Eng::Quat end = (parent ? parent->rotation() : Eng::Quat(1.0f, 0.0f, 0.0f, 0.0f)) * Eng::Math::Euler(rotateAngle);
    if (RefusedForPieceInTheWay(*part, part->transform().position(), end)) return;
  }
  isActivated = true;
  GridAction::OnMakeAction();
  ChangeMat();
  if (isCameraRotate) {
    RotateCamera();
    return;
  }
  ShakeCamera();
  if (Eng::SceneObject* part = target.Get()) Turn(*part);
}

void RotateGridAction::Turn(Eng::SceneObject& part) {
  Eng::Ref<Eng::SceneObject> turned(&part);
  const Eng::Vec3 angles = rotateAngle;
  const Eng::Bounds from = AreaOf(part);
  BeginPartMove(part);
  Eng::Tweens::Rotate(part.transform(), angles, kTurnDuration, Eng::Tweens::RotateMode::Fast)
      .OnComplete([turned, angles, from] {
        Eng::SceneObject* p = turned.Get();
        if (!p) return;
        p->transform().SetLocalEulerAngles(angles);
        if (A_Star::AStarElement* keeper = Keeper()) keeper->UpdateAllGraph(CollidersUnder(*p), true);
        EndPartMove(*p, from);
      });
}

void RotateGridAction::RotateCamera() {
  GameData* gd = Data();
  Eng::SceneObject* cam = gd ? gd->cameraTransform.Get() : nullptr;
  const Eng::Quat wanted = Eng::Math::Euler(camRotValue);
  const float diff = cam ? Eng::Math::Angle(cam->transform().rotation(), wanted) : 0.0f;
  std::ostringstream line;
  line << (cam ? Text(cam->transform().eulerAngles()) : std::string()) << "cam angle diff" << diff << ":"
       << Text(camRotValue);
  D::Log(line.str());
  GridAction::RotateCamera();
  // The part turns once the camera has come round, and settles the board the same way as a
  // turn without the camera.
  Eng::Ref<RotateGridAction> self(this);
  scene().delayedCalls().After(
      kCameraLead,
      [self] {
        RotateGridAction* me = self.Get();
        if (!me) return;
        if (Eng::SceneObject* part = me->target.Get()) me->Turn(*part);
        me->ShakeCamera();
      },
      false, LifeToken());
}

// --- spikes

void SpikeGridAction::OnMakeAction() {
  ControllerRelated::AudioController::PlaySound(EnumRelated::AudioType::Spikes);
  ShakeCamera();
  if (spikeOpen) SpikeCloseAnim();
  else SpikeOpenAnim();
}

void SpikeGridAction::SpikeCloseAnim() {
  spikeOpen = false;
  if (raise_) StopRoutine(raise_);  // a rise still waiting for its cell to clear is off
  ComponentExtensions::Hide(switchFX);
  Eng::SceneObject* spikes = spikeObj.Get();
  Eng::Ref<SpikeGridAction> self(this);
  auto opened = [self] {
    SpikeGridAction* me = self.Get();
    if (!me || me->spikeOpen) return;  // raised again before they were down
    Eng::SceneObject* cell = me->trapHolderObj.Get();
    if (!cell) return;
    cell->SetLayer(Board::kSelectedBlockLayer);
    Eng::Collider* c = cell->GetComponent<Eng::Collider>();
    if (A_Star::AStarElement* keeper = Keeper()) keeper->UpdateGraph(c, true);
    // The lowered spikes neither stop the pointer nor stand on the floor.
    if (c) c->SetEnabled(false);
  };
  if (spikes) Eng::Tweens::Kill(spikes->transform());
  if (spikes) Eng::Tweens::MoveLocalY(spikes->transform(), 0.0f, duration).OnComplete(opened);
  else opened();
}

bool SpikeGridAction::CellTaken() const {
  Eng::SceneObject* cell = trapHolderObj.Get();
  Eng::Collider* c = cell ? cell->GetComponent<Eng::Collider>() : nullptr;
  if (!c) return false;
  const Eng::Bounds b = c->bounds();
  auto inside = [&](const Eng::Vec3& p, float reach) {
    return p.x > b.min.x - reach && p.x < b.max.x + reach && p.z > b.min.z - reach && p.z < b.max.z + reach;
  };
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return false;
  if (A_Star::AStarAI* agent = level->aStarAI.Get())
    if (inside(agent->transform().position(), Board::kCharacterRadius)) return true;
  for (const auto& ref : level->obstacles)
    if (Obstacle* block = ref.Get(); block && !block->isDropInWater && inside(block->transform().position(), 0.0f))
      return true;
  return false;
}

void SpikeGridAction::SpikeOpenAnim() {
  spikeOpen = true;
  if (raise_) StopRoutine(raise_);
  raise_ = StartRoutine(RaiseWhenClear());
}

Eng::Routine SpikeGridAction::RaiseWhenClear() {
  // Spikes never rise through the character or a block: they wait until the cell is clear.
  while (CellTaken()) co_await Eng::NextFrame{};
  Raise();
}

void SpikeGridAction::Raise() {
  if (Eng::SceneObject* cell = trapHolderObj.Get()) {
    cell->SetLayer(Board::kDefaultLayer);
    Eng::Collider* c = cell->GetComponent<Eng::Collider>();
    if (c) c->SetEnabled(true);
    if (A_Star::AStarElement* keeper = Keeper()) keeper->UpdateGraph(c, false);
  }
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  // A walk is planned again round the risen spikes; a push's follow is not (it would leave the
  // character beside the block): it stops short of a shut cell by itself.
  if (A_Star::AStarAI* agent = level ? level->aStarAI.Get() : nullptr; agent && !agent->FollowsPush())
    agent->OnSearchpath();
  Eng::SceneObject* spikes = spikeObj.Get();
  Eng::Ref<Eng::SceneObject> fx = switchFX;
  if (spikes) Eng::Tweens::Kill(spikes->transform());
  if (spikes)
    Eng::Tweens::MoveLocalY(spikes->transform(), kUpHeight, duration).OnComplete([fx] { ComponentExtensions::Show(fx); });
  else
    ComponentExtensions::Show(fx);
}

}  // namespace Vantrel::Scripts::Elements
