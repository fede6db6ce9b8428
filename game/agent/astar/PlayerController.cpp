#include "game/agent/astar/PlayerController.h"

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
  if (Eng::Camera* cam = viewCamera.Get()) {
    const Eng::Vec2 mouse = input.mousePosition();
    const float height = cam->transform().position().y;
    const Eng::Vec3 point = cam->ScreenToWorldPoint(Eng::Vec3(mouse, height));
    const Eng::Vec3 look = point + Eng::Vec3(0.0f, transform().position().y, 0.0f);
    Eng::Vec3 flat = look - transform().position();
    if (glm::dot(flat, flat) > 1e-8f) transform().LookAt(look);
  }
  const Eng::Vec2 axes = Axes(input);
  const Eng::Vec3 move(axes.x, 0.0f, axes.y);
  const float len = glm::length(move);
  velocity = len > 0.0f ? move / len * moveSpeed : Eng::Vec3(0.0f);
}

void PlayerController::FixedUpdate() {
  const Eng::Vec3 next = transform().position() + velocity * Eng::Time::fixedDeltaTime;
  if (Eng::Rigidbody* body = rigidbody.Get()) body->MovePosition(next);
  else transform().SetPosition(next);
}

}  // namespace Vantrel::Scripts::A_Star
