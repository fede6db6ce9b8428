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

// A pointer event's time where the platform gave none (scripts, tests): the input stamps
// it with the game's real time when it is fed.
constexpr double kNoEventTime = -1.0;

struct PointerEvent {
  int pointerId = 0;        // 0 for the mouse's first button, finger ids otherwise
  Vec2 position{0.0f};      // screen pixels, origin bottom-left
  Vec3 worldPoint{0.0f};    // where the pointer's ray met the collider
  // When the event happened, in seconds: the platform's own time of the event (SDL's, the
  // browser's), not the frame that delivers it, so that a press and its release measure
  // the finger and not the frame rate. Compare only times of one pointer's events.
  double time = 0.0;
};

}  // namespace Eng
