#pragma once
// The mover of the line-of-sight demonstration: faces the mouse pointer on the ground and
// moves with the arrow keys (or WASD) at moveSpeed, diagonals no faster than straight.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Eng {
class Input;
}

namespace Vantrel::Scripts::A_Star {

class PlayerController : public Eng::Component {
 public:
  float moveSpeed = 6.0f;
  Eng::Ref<Eng::Rigidbody> rigidbody;
  Eng::Ref<Eng::Camera> viewCamera;
  Eng::Vec3 velocity{0.0f};
  bool faceMouse = true;  // turn towards the mouse pointer each frame

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // The keys as two axes in -1..1: right minus left, up minus down.
  static Eng::Vec2 Axes(const Eng::Input& input);
};

}  // namespace Vantrel::Scripts::A_Star
