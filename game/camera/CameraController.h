#pragma once
// The level camera's rig. While a level is on the board the level camera hangs under the
// rig: moving the rig carries it, turning the rig swings it round the character. The
// controller plays the intro glide once the splash is gone, follows the character once play
// starts (blending the follow offset while it walks), and answers shake and turn requests.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {
class CameraZoom;
}

namespace Vantrel::Scripts::ControllerRelated {

class CameraController : public Controller {
 public:
  CameraController() { type = ControllerType::CameraController; }

  // The rig: GameData.cameraParent when the scene gives one, else this object.
  Eng::Ref<Eng::SceneObject> rig;
  Eng::Ref<Eng::SceneObject> playertransform;
  bool runScript = false;
  Eng::Ref<Eng::SceneObject> defaulCamPos;
  Eng::Vec3 levelStartRotation{0.0f};
  Eng::Ref<Eng::Camera> _camera;
  Eng::Ref<Elements::CameraZoom> cameraZoom;
  float originalFOV = 60.0f;
  Eng::Vec3 Offset{0.0f};
  Eng::Vec3 zoomIn{0.0f};
  Eng::Vec3 zoomOut{0.0f};

  void Awake() override;
  void LateUpdate() override;
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  void SmoothMove(const Eng::Vec3& targetOffset, float duration, std::function<void()> OnComplete = {});
  void LevelStartAnimation();
  bool IsBlending() const { return smoothMoveCo_.IsRunning(); }

 private:
  Eng::Routine InitCo();
  Eng::Routine SmoothMoveCo(Eng::Vec3 targetOffset, float duration, std::function<void()> OnComplete);
  void ResetStageData();
  void Shake(NotificationParam* param);
  void Rotate(NotificationParam* param);
  Eng::SceneObject* CameraObject() const;
  Eng::Transform& Rig() const;

  Eng::RoutineHandle initCo_;
  Eng::RoutineHandle smoothMoveCo_;
  Eng::Tween rotation_;
  Eng::Sequence intro_;  // the pause before the glide; a reset withdraws it
};

}  // namespace Vantrel::Scripts::ControllerRelated
