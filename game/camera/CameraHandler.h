#pragma once
// A free camera for browsing a scene: one finger (or the left mouse button) drags the view
// across, within the ground bounds of a collider; two fingers pinch, or the wheel rolls,
// to narrow or widen the field of view between 40 and 70 degrees.
#include <cstdint>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Vantrel::Scripts::Elements {

class CameraHandler : public Eng::Component {
 public:
  static inline float PanSpeed = 20.0f;         // world units per full-screen drag
  static inline float ZoomSpeedTouch = 0.1f;    // degrees per pixel of pinch
  static inline float ZoomSpeedMouse = 6.0f;    // degrees per wheel unit
  static inline std::pair<float, float> ZoomBounds{40.0f, 70.0f};

  std::pair<float, float> newBoundX{0.0f, 0.0f};
  std::pair<float, float> newBoundZ{0.0f, 0.0f};
  Eng::Ref<Eng::Collider> collider;
  Eng::Ref<Eng::Camera> cam;
  Eng::Vec3 lastPanPosition{0.0f};
  int32_t panFingerId = 0;
  bool wasZoomingLastFrame = false;
  Eng::Vec2 lastZoomPositions[2]{};

  void Awake() override;
  void Update() override;

  // One drag step to a screen point; public so a scene binding can drive it.
  void PanCamera(const Eng::Vec3& newPanPosition);
  void ZoomCamera(float offset, float speed);

 private:
  void HandleTouch(Eng::Input& input);
  void HandleMouse(Eng::Input& input);
};

}  // namespace Vantrel::Scripts::Elements
