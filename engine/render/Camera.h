#pragma once
// A camera component. Screen points are pixels with the origin at the bottom-left;
// viewport points are 0..1 with z the distance in front of the camera.
#include <cstdint>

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

  // The first active camera tagged "MainCamera" in the current scene, else the first active
  // camera, else null.
  static Camera* main();
  static Camera* main(const Scene& scene);

  float aspect() const;  // screen width / height
  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  // A point behind the camera comes back with a negative z (its x and y are then mirrored,
  // as the projection makes them).
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  // Rays start on the near plane; the direction is unit length.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
};

}  // namespace Eng
