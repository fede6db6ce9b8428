/*
 * Pans an object over the ground and narrows or widens its camera's field of view from finger or
 * mouse input. Each frame Update hands the input to one of two handlers, and both end in the same
 * pan and zoom steps. A pan step measures from the point stored by the step before it, so a press
 * has to store its point before the first drag.
 */
#include "game/camera/CameraHandler.h"

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Vantrel::Scripts::Elements {

void CameraHandler::Awake() {
  cam = gameObject().GetComponent<Eng::Camera>();
  // The bounds are read once here, so a collider that moves later does not shift them. With no
  // collider they keep their values, and the default 0..0 holds a panned object at x = 0, z = 0.
  if (collider) {
    const Eng::Bounds b = collider->bounds();
    const Eng::Vec3 c = b.center(), e = b.size() * 0.5f;
    newBoundX = {c.x - e.x, c.x + e.x};
    newBoundZ = {c.z - e.z, c.z + e.z};
  }
}

void CameraHandler::Update() {
  Eng::Input* input = scene().FindService<Eng::Input>();
  if (!input) return;
  // A phone reports fingers; a desktop only the mouse. Whichever is in use drives the view.
  if (input->touchCount() > 0) {
    HandleTouch(*input);
  } else {
    // No finger down ends a pinch: the next two fingers must start a new one, not zoom by
    // the gap between where the old pinch ended and where they land.
    wasZoomingLastFrame = false;
    HandleMouse(*input);
  }
}

void CameraHandler::HandleTouch(Eng::Input& input) {
  std::vector<const Eng::Pointer*> fingers;
  for (const Eng::Pointer& p : input.pointers())
    if (!p.isMouse) fingers.push_back(&p);
  if (fingers.size() == 2) {
    const Eng::Vec2 now[2] = {fingers[0]->position, fingers[1]->position};
    if (wasZoomingLastFrame) {
      const float newDistance = glm::distance(now[0], now[1]);
      const float oldDistance = glm::distance(lastZoomPositions[0], lastZoomPositions[1]);
      ZoomCamera(newDistance - oldDistance, ZoomSpeedTouch);
    }
    // The first frame with two fingers only stores their places, as there is no earlier gap to
    // compare with.
    lastZoomPositions[0] = now[0];
    lastZoomPositions[1] = now[1];
    wasZoomingLastFrame = true;
    return;
  }
  wasZoomingLastFrame = false;
  if (fingers.size() != 1) return;
  const Eng::Pointer& touch = *fingers[0];
  if (touch.phase == Eng::PointerPhase::Began) {
    lastPanPosition = Eng::Vec3(touch.position, 0.0f);
    panFingerId = touch.id;
  } else if (touch.phase == Eng::PointerPhase::Moved && touch.id == panFingerId) {
    PanCamera(Eng::Vec3(touch.position, 0.0f));
  }
}

// The frame of the press only stores the start point, so the view does not jump from where the
// last drag ended.
void CameraHandler::HandleMouse(Eng::Input& input) {
  const Eng::Vec2 mouse = input.mousePosition();
  if (input.GetMouseButtonDown(0))
    lastPanPosition = Eng::Vec3(mouse, 0.0f);
  else if (input.GetMouseButton(0))
    PanCamera(Eng::Vec3(mouse, 0.0f));
  ZoomCamera(input.mouseScrollDelta(), ZoomSpeedMouse);
}

void CameraHandler::PanCamera(const Eng::Vec3& newPanPosition) {
  // Old minus new, so the ground follows the finger: a drag 100 pixels right on a 1000 pixel wide
  // screen gives -0.1, which moves the object 2 units towards -x.
  const Eng::Vec3 delta = lastPanPosition - newPanPosition;
  const float w = static_cast<float>(std::max(Eng::Screen::width, 1));
  const float h = static_cast<float>(std::max(Eng::Screen::height, 1));
  const Eng::Vec2 viewport(delta.x / w, delta.y / h);
  Eng::Transform& t = transform();
  Eng::Vec3 pos = t.position() + Eng::Vec3(viewport.x * PanSpeed, 0.0f, viewport.y * PanSpeed);
  // std::clamp needs its low end not above its high end; a reversed pair collapses to its first
  // value.
  pos.x = std::clamp(pos.x, newBoundX.first, std::max(newBoundX.first, newBoundX.second));
  pos.z = std::clamp(pos.z, newBoundZ.first, std::max(newBoundZ.first, newBoundZ.second));
  t.SetPosition(pos);
  lastPanPosition = newPanPosition;
}

void CameraHandler::ZoomCamera(float offset, float speed) {
  if (offset == 0.0f || !cam) return;
  // A positive offset narrows the view: fingers 50 pixels farther apart take 60 degrees to 55.
  cam->fieldOfView = std::clamp(cam->fieldOfView - offset * speed, ZoomBounds.first, ZoomBounds.second);
}

}  // namespace Vantrel::Scripts::Elements
