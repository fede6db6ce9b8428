#pragma once
// A camera component. Screen points are pixels with the origin at the bottom-left;
// viewport points are 0..1 with z the distance in front of the camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Eng {

struct Ray;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  Vec4 backgroundColor{0.2f, 0.5f, 0.7f, 1.0f};
  int depth = 0;  // lower draws first; the main camera is the first camera tagged "MainCamera"
  uint32_t cullingMask = 0xFFFFFFFFu;

  static Camera* main();

  float aspect() const;  // screen width / height
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
};

}  // namespace Eng
