/*
 * Turns key and mouse input into facing and movement. Update runs the input side: it faces the
 * object to the mouse point and stores a velocity, which FixedUpdate then applies in fixed steps,
 * through the rigidbody when there is one and directly on the transform otherwise.
 */
#include "game/agent/astar/PlayerController.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Vantrel::Scripts::A_Star {

void PlayerController::Awake() {
  rigidbody = gameObject().GetComponent<Eng::Rigidbody>();
  viewCamera = Eng::Camera::main(scene());
}

Eng::Vec2 PlayerController::Axes(const Eng::Input& input) {
  auto held = [&](const char* a, const char* b) { return input.GetKey(a) || input.GetKey(b) ? 1.0f : 0.0f; };
  return {held("d", "right") - held("a", "left"), held("w", "up") - held("s", "down")};
}

void PlayerController::Update() {
  Eng::Input& input = scene().Service<Eng::Input>();
  if (!viewCamera) viewCamera = Eng::Camera::main(scene());
  if (Eng::Camera* cam = viewCamera.Get(); cam && faceMouse) {
    // The point of the ground under the mouse, at the mover's own height, so that it turns
    // about the vertical only: a camera looking down at a slant would otherwise tip it over.
    const Eng::Vec3 at = transform().position();
    const Eng::Ray ray = cam->ScreenPointToRay(input.mousePosition());
    Eng::Vec3 point;
    // The ray must not run level and must meet the mover's height in front of the camera. From
    // height 10 with a y direction of -0.5 down to height 0, the distance is 20.
    if (std::fabs(ray.direction.y) > 1e-6f && (at.y - ray.origin.y) / ray.direction.y > 0.0f) {
      point = ray.GetPoint((at.y - ray.origin.y) / ray.direction.y);
    } else {
      const float height = cam->transform().position().y;
      point = cam->ScreenToWorldPoint(Eng::Vec3(input.mousePosition(), height));
    }
    const Eng::Vec3 look(point.x, at.y, point.z);
    const Eng::Vec3 flat = look - at;
    // With the pointer practically on the mover there is no direction to face, so the old facing
    // stays.
    if (glm::dot(flat, flat) > 1e-8f) transform().LookAt(look);
  }
  const Eng::Vec2 axes = Axes(input);
  const Eng::Vec3 move(axes.x, 0.0f, axes.y);
  const float len = glm::length(move);
  // Dividing by the length keeps diagonals at moveSpeed; the zero check avoids dividing by zero
  // when no key counts.
  velocity = len > 0.0f ? move / len * moveSpeed : Eng::Vec3(0.0f);
}

void PlayerController::FixedUpdate() {
  const Eng::Vec3 next = transform().position() + velocity * Eng::Time::fixedDeltaTime;
  if (Eng::Rigidbody* body = rigidbody.Get()) body->MovePosition(next);
  else transform().SetPosition(next);
}

}  // namespace Vantrel::Scripts::A_Star
