#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace Eng {

namespace {

// Window sizes of zero happen while a window is minimised; keep the maths finite.
float ScreenW() { return static_cast<float>(Screen::width > 0 ? Screen::width : 1); }
float ScreenH() { return static_cast<float>(Screen::height > 0 ? Screen::height : 1); }

// Half the view's extent at distance 1 (perspective) or in world units (orthographic).
Vec2 HalfExtent(const Camera& c) {
  // A field of view of 60 degrees gives tan(30°), about 0.577, for each unit of distance; an
  // orthographic size of 5 gives 5 at any distance.
  const float halfH = c.orthographic ? c.orthographicSize
                                     : glm::tan(glm::radians(c.fieldOfView) * 0.5f);
  return Vec2(halfH * c.aspect(), halfH);
}

}  // namespace

Camera* Camera::main() {
  Scene* scene = Scene::Current();
  return scene ? main(*scene) : nullptr;
}

Camera* Camera::main(const Scene& scene) {
  // Asked many times a frame: the walk stops at the main camera (made early, so near the
  // front of the scene) instead of listing every object's cameras.
  Camera* firstActive = nullptr;
  Camera* tagged = scene.FindFirstOfType<Camera>([&firstActive](Camera& c) {
    if (!c.isActiveAndEnabled()) return false;
    if (c.gameObject().CompareTag("MainCamera")) return true;
    if (!firstActive) firstActive = &c;
    return false;
  });
  return tagged ? tagged : firstActive;
}

float Camera::aspect() const { return ScreenW() / ScreenH(); }

Mat4 Camera::cameraToWorldMatrix() const {
  // Cameras ignore scale: a scaled parent must not stretch the view.
  const Transform& t = transform();
  return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Mat4 Camera::worldToCameraMatrix() const {
  // Inverse of cameraToWorldMatrix, made by undoing the move first and then the rotation. The
  // conjugate is the inverse only for a unit quaternion. Change the two together.
  const Transform& t = transform();
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    const Vec2 h = HalfExtent(*this);
    return glm::orthoLH(-h.x, h.x, -h.y, h.y, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  // Worked in camera space rather than through the clip matrix: the depth stays exact and a
  // point on the camera's plane does not divide by zero.
  const Vec3 p = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
  const Vec2 h = HalfExtent(*this);
  Vec2 ndc;
  if (orthographic) {
    // With size 5 and aspect 2 the half extent is (10, 5), so a camera-space x of 5 gives 0.5 here
    // and 0.75 in the viewport.
    ndc = Vec2(p.x, p.y) / h;
  } else {
    // Keeps the sign, so a point just behind the camera stays behind. Only the divisor is
    // adjusted; the returned z is the true depth.
    const float z = glm::abs(p.z) > Math::Epsilon ? p.z : (p.z < 0.0f ? -Math::Epsilon : Math::Epsilon);
    ndc = Vec2(p.x, p.y) / (h * z);
  }
  return Vec3(ndc * 0.5f + 0.5f, p.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Vec2 ndc = Vec2(viewport.x, viewport.y) * 2.0f - 1.0f;
  const Vec2 h = HalfExtent(*this);
  // Undoes the division by depth in WorldToViewportPoint. In perspective a z of 0 therefore gives
  // the camera's own position for any x and y.
  const Vec2 xy = orthographic ? ndc * h : ndc * h * viewport.z;
  return Vec3(cameraToWorldMatrix() * Vec4(xy, viewport.z, 1.0f));
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
  return Vec3(screen.x / ScreenW(), screen.y / ScreenH(), screen.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
  return Vec3(viewport.x * ScreenW(), viewport.y * ScreenH(), viewport.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  Ray ray;
  ray.origin = ViewportToWorldPoint(Vec3(viewport, nearClipPlane));
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // The second point lies one unit deeper than the origin, so the difference cannot be zero when
    // normalized, even with a near plane of 0.
    const Vec3 far = ViewportToWorldPoint(Vec3(viewport, 1.0f + nearClipPlane));
    ray.direction = glm::normalize(far - ray.origin);
  }
  return ray;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  // The z of 0 is a filler; only x and y go on to the ray.
  const Vec3 v = ScreenToViewportPoint(Vec3(screen, 0.0f));
  return ViewportPointToRay(Vec2(v));
}

}  // namespace Eng
