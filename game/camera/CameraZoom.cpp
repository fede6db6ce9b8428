/*
 * Places or glides the level camera onto an anchor, and steps it by keyboard while that is
 * switched on.
 */
#include "game/camera/CameraZoom.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"

namespace Vantrel::Scripts::Elements {

void CameraZoom::SetCameraPos(Eng::SceneObject* target) {
  if (!camera || !target) return;
  camera->transform().SetPosition(target->transform().position());
}

Eng::Tween CameraZoom::SmoothZoomIn(Eng::SceneObject* target) {
  if (!camera || !target) return {};
  // The anchor's position is read once, at the call, so the glide does not follow an anchor that
  // moves meanwhile.
  return Eng::Tweens::Move(camera->transform(), target->transform().position(), 1.0f);
}

Eng::Tween CameraZoom::SmoothZoomOut() { return SmoothZoomIn(zoomOutPos.Get()); }

void CameraZoom::Update() {
  if (!runScript || !camera) return;
  Eng::Input* input = scene().FindService<Eng::Input>();
  if (!input) return;
  Eng::Camera& cam = *camera;
  auto step = [&](Eng::SceneObject* anchor, float sizeChange) {
    if (cam.orthographic) {
      // The floor keeps the size from reaching zero or turning negative, which would collapse or
      // flip the view.
      cam.orthographicSize = std::max(cam.orthographicSize + sizeChange, 0.1f);
    } else if (anchor) {
      // At 4 units per second a 0.02 s frame moves 0.08 units, and MoveTowards stops at the anchor
      // instead of passing it.
      cam.transform().SetPosition(Eng::Math::MoveTowards(transform().position(), anchor->transform().position(),
                                                         zoomSpeed * Eng::Time::deltaTime));
    }
  };
  if (input->GetKey("a")) step(zoomInPos.Get(), orthoZoomSpeed);
  if (input->GetKey("d")) step(zoomOutPos.Get(), -orthoZoomSpeed);
}

}  // namespace Vantrel::Scripts::Elements
