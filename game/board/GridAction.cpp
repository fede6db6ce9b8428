#include "game/board/GridAction.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"
#include "engine/tween/TransformTweens.h"
#include "game/agent/AStarAI.h"
#include "game/agent/AStarElement.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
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
  if (other.gameObject().CompareTag("Player")) OnMakeAction();
}

// --- moving part

void MoveGridAction::OnMakeAction() {
  if (isActivated) return;
  isActivated = true;
  GridAction::OnMakeAction();
  ChangeMat();
  Eng::SceneObject* part = target.Get();
  if (!part) return;
  auto payload = std::make_shared<NotificationParam>();
  payload->vector3Data->push_back(part->transform().position());
  payload->vector3Data->push_back(targetPosition);
  ShakeCamera();
  ModifyTag();
  const Eng::Bounds from = AreaOf(*part);
  Eng::Ref<Eng::SceneObject> moved(part);
  Eng::Tweens::Move(part->transform(), targetPosition, kMoveDuration).OnComplete([moved, from, payload] {
    // The cells the part left and the cells it came to are read again before the
    // connectivity refresh that GridMoveUpdate asks for.
    if (Eng::SceneObject* p = moved.Get()) {
      Eng::Bounds both = AreaOf(*p);
      both.min = glm::min(both.min, from.min);
      both.max = glm::max(both.max, from.max);
      p->scene().Service<Eng::Pathfinder>().UpdateGraphs(both);
    }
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
  isActivated = true;
  GridAction::OnMakeAction();
  ChangeMat();
  if (isCameraRotate) {
    RotateCamera();
    return;
  }
  ShakeCamera();
  Eng::SceneObject* part = target.Get();
  if (!part) return;
  Eng::Ref<Eng::SceneObject> turned(part);
  const Eng::Vec3 angles = rotateAngle;
  Eng::Tweens::Rotate(part->transform(), angles, kTurnDuration, Eng::Tweens::RotateMode::Fast)
      .OnComplete([turned, angles] {
        Eng::SceneObject* p = turned.Get();
        if (!p) return;
        p->transform().SetLocalEulerAngles(angles);
        if (A_Star::AStarElement* keeper = Keeper()) keeper->UpdateAllGraph(CollidersUnder(*p), true);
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
  Eng::Ref<RotateGridAction> self(this);
  scene().delayedCalls().After(
      kCameraLead,
      [self] {
        RotateGridAction* me = self.Get();
        if (!me) return;
        if (Eng::SceneObject* part = me->target.Get())
          Eng::Tweens::Rotate(part->transform(), me->rotateAngle, kTurnDuration, Eng::Tweens::RotateMode::Fast);
        me->ShakeCamera();
      },
      false, LifeToken());
}

// --- spikes

void SpikeGridAction::OnMakeAction() {
  ControllerRelated::AudioController::PlaySound(EnumRelated::AudioType::Spikes);
  if (spikeOpen) SpikeCloseAnim();
  else SpikeOpenAnim();
}

void SpikeGridAction::SpikeCloseAnim() {
  spikeOpen = false;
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

void SpikeGridAction::SpikeOpenAnim() {
  spikeOpen = true;
  if (Eng::SceneObject* cell = trapHolderObj.Get()) {
    cell->SetLayer(Board::kDefaultLayer);
    Eng::Collider* c = cell->GetComponent<Eng::Collider>();
    if (c) c->SetEnabled(true);
    if (A_Star::AStarElement* keeper = Keeper()) keeper->UpdateGraph(c, false);
  }
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (A_Star::AStarAI* agent = level ? level->aStarAI.Get() : nullptr) agent->OnSearchpath();
  Eng::SceneObject* spikes = spikeObj.Get();
  Eng::Ref<Eng::SceneObject> fx = switchFX;
  if (spikes) Eng::Tweens::Kill(spikes->transform());
  if (spikes)
    Eng::Tweens::MoveLocalY(spikes->transform(), kUpHeight, duration).OnComplete([fx] { ComponentExtensions::Show(fx); });
  else
    ComponentExtensions::Show(fx);
}

}  // namespace Vantrel::Scripts::Elements
