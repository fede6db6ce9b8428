#pragma once
// Event records handed to component hooks. The physics and input layers fill them.
#include "engine/core/Math.h"

namespace Eng {

class SceneObject;
class Collider;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;     // the other collider
  SceneObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;   // the other body, if any
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
};

struct PointerEvent {
  int pointerId = 0;        // 0 for the mouse's first button, finger ids otherwise
  Vec2 position{0.0f};      // screen pixels, origin bottom-left
  Vec3 worldPoint{0.0f};    // where the pointer's ray met the collider
  float time = 0.0f;        // real time of the event
};

}  // namespace Eng
