#pragma once
// The level camera's two zoom anchors, and the moves onto them. The keyboard zoom (A in,
// D out) is for looking around while building a level; it stays off until AllowZoom().
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {

class CameraZoom : public GameElement {
 public:
  float orthoZoomSpeed = 0.5f;  // orthographic size per frame
  Eng::Ref<Eng::Camera> camera;
  bool runScript = false;
  float zoomSpeed = 4.0f;  // world units per second
  Eng::Ref<Eng::SceneObject> zoomInPos;
  Eng::Ref<Eng::SceneObject> zoomOutPos;

  void SetCameraPos(Eng::SceneObject* target);
  // Glides in world space, 1 s, the tween library's default easing.
  Eng::Tween SmoothZoomIn(Eng::SceneObject* target);
  Eng::Tween SmoothZoomOut();
  void AllowZoom() { runScript = true; }
  void StopZoom() { runScript = false; }

  void Update() override;
};

}  // namespace Vantrel::Scripts::Elements
