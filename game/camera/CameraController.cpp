#include "game/camera/CameraController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/board/LevelElement.h"
#include "game/camera/CameraShake.h"
#include "game/camera/CameraZoom.h"

#include "game/agent/AStarAI.h"

namespace Vantrel::Scripts::ControllerRelated {

Eng::SceneObject* CameraController::CameraObject() const {
  if (ApplicationGame* root = App())
    if (GameData* gd = root->GetGameData())
      if (gd->cameraTransform) return gd->cameraTransform.Get();
  return _camera ? &_camera->gameObject() : nullptr;
}

Eng::Transform& CameraController::Rig() const { return rig ? rig->transform() : transform(); }

void CameraController::Awake() {
  if (!rig)
    if (ApplicationGame* root = App())
      if (GameData* gd = root->GetGameData()) rig = gd->cameraParent;
  if (!rig) rig = &gameObject();
  Eng::SceneObject* cameraObject = CameraObject();
  if (!_camera && cameraObject) _camera = cameraObject->GetComponent<Eng::Camera>();
  if (cameraObject) levelStartRotation = cameraObject->transform().eulerAngles();
  if (_camera) originalFOV = _camera->fieldOfView;
}

void CameraController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  switch (notification) {
    case Notification::StageSetComplete:
      Eng::Log::Info("StageSetComplete");
      Offset = Eng::Vec3(0.0f);
      // A level built while an earlier intro still waits for the splash replaces it.
      StopRoutine(initCo_);
      initCo_ = StartRoutine(InitCo());
      break;
    case Notification::PlayGame:
      runScript = true;
      break;
    case Notification::StartMove:
      SmoothMove(zoomIn, 1.0f);
      break;
    case Notification::StopMove:
      if (_camera) {
        auto& tweens = Eng::TweenManager::Of(scene());
        tweens.KillTweensOf(&_camera->transform());
        tweens.KillTweensOf(_camera.Get());
      }
      SmoothMove(zoomOut, 1.0f);
      break;
    case Notification::TargetComplete:
      runScript = false;
      Offset = Eng::Vec3(0.0f);
      StopRoutine(smoothMoveCo_);
      break;
    case Notification::ShakeCamera:
      Shake(param);
      break;
    case Notification::RotateCamera:
      Rotate(param);
      break;
    case Notification::ResetStageData:
      ResetStageData();
      break;
    default:
      break;
  }
}

Eng::Routine CameraController::InitCo() {
  ApplicationGame* root = App();
  GameData* gd = root ? root->GetGameData() : nullptr;
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) co_return;
  playertransform = level->aStarAI ? &level->aStarAI->gameObject() : nullptr;
  if (defaulCamPos && level->levelDefaulCamPos)
    defaulCamPos->transform().SetPosition(level->levelDefaulCamPos->transform().position());
  if (playertransform) Rig().SetPosition(playertransform->transform().position());
  if (Eng::SceneObject* cam = CameraObject()) cam->transform().SetParent(&Rig(), true);
  if (cameraZoom) cameraZoom->SetCameraPos(cameraZoom->zoomOutPos.Get());
  co_await Eng::EndOfFrame{};
  while (!gd->splashLoadComplete) co_await Eng::NextFrame{};
  LevelStartAnimation();
}

void CameraController::LevelStartAnimation() {
  intro_.Kill();
  intro_ = Eng::TweenManager::Of(scene()).NewSequence(LifeToken(), this);
  intro_.AppendInterval(0.5f);
  intro_.AppendCallback([this] {
    if (cameraZoom) cameraZoom->SmoothZoomIn(defaulCamPos.Get());
    if (ApplicationGame* root = App()) root->Notify(Notification::LevelStartCamComplete);
  });
}

void CameraController::LateUpdate() {
  if (!runScript || !playertransform) return;
  Rig().SetPosition(playertransform->transform().position() + Offset);
}

void CameraController::SmoothMove(const Eng::Vec3& targetOffset, float duration, std::function<void()> OnComplete) {
  StopRoutine(smoothMoveCo_);
  smoothMoveCo_ = StartRoutine(SmoothMoveCo(targetOffset, duration, std::move(OnComplete)));
}

Eng::Routine CameraController::SmoothMoveCo(Eng::Vec3 targetOffset, float duration, std::function<void()> OnComplete) {
  const Eng::Vec3 start = Offset;
  float t = 0.0f;
  while (t < duration) {
    // Time does not pass for the blend while the follow is off (the pause after a shake).
    while (!runScript) co_await Eng::NextFrame{};
    Offset = start + (targetOffset - start) * glm::clamp(t, 0.0f, 1.0f);
    t += Eng::Time::deltaTime;
    co_await Eng::NextFrame{};
  }
  Offset = targetOffset;
  if (OnComplete) OnComplete();
}

void CameraController::Shake(NotificationParam* param) {
  runScript = false;
  float duration = 0.3f, magnitude = 0.2f;
  if (param && param->floatData && param->floatData->size() >= 2) {
    duration = (*param->floatData)[0];
    magnitude = (*param->floatData)[1];
  }
  if (Elements::CameraShake* shaker = Elements::CameraShake::Instance()) shaker->ShakeCamera(duration, magnitude);
  scene().delayedCalls().After(0.5f, [this] { runScript = true; }, false, LifeToken());
}

void CameraController::Rotate(NotificationParam* param) {
  if (!param || !param->vector3Data || param->vector3Data->empty()) return;
  const Eng::Vec3 angles = (*param->vector3Data)[0];
  float duration = 0.5f;
  if (param->floatData && !param->floatData->empty()) duration = (*param->floatData)[0];
  rotation_.Kill();
  rotation_ = Eng::Tweens::Rotate(Rig(), angles, duration, Eng::Tweens::RotateMode::Fast);
}

void CameraController::ResetStageData() {
  Eng::Log::Info("reset data");
  runScript = false;
  Offset = Eng::Vec3(0.0f);
  Eng::SceneObject* cam = CameraObject();
  if (cam) cam->transform().SetParent(nullptr, true);
  if (cameraZoom) cameraZoom->SetCameraPos(cameraZoom->zoomOutPos.Get());
  if (cam) cam->transform().SetEulerAngles(levelStartRotation);
  if (_camera) _camera->fieldOfView = originalFOV;
  rotation_.Kill();
  // A reset during the intro's pause must not glide the camera or announce the old intro.
  intro_.Kill();
  Rig().SetPosition(Eng::Vec3(0.0f));
  Rig().SetRotation(Eng::Math::Identity());
  playertransform.Reset();
}

}  // namespace Vantrel::Scripts::ControllerRelated
