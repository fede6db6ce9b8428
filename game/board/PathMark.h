#pragma once
// The way a walk takes, shown as it starts: a pale dot on each tile the character will pass,
// each one going out as the character reaches it, all of them when the walk ends or gives
// way to another. One per level.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {

class PathMark : public GameElement {
 public:
  float dotSize = 0.3f;  // world units across
  static constexpr float kAlpha = 0.6f;
  static constexpr float kFadeSeconds = 0.2f;

  // Dots on waypoints[1..] (waypoint 0 is where the walk begins).
  void Show(const std::vector<Eng::Vec3>& waypoints);
  // The character has reached waypoint `index`: its dot goes out.
  void Reached(size_t index);
  void Clear();
  // Dots now lit, for tests.
  size_t litCount() const;

 private:
  Eng::SceneObject& Dot(size_t i);
  std::vector<Eng::Ref<Eng::SceneObject>> dots_;
  size_t shown_ = 0;
};

}  // namespace Vantrel::Scripts::Elements
