#pragma once
// Marks a block's proper gap: an object tagged "rightPath" with a solid collider below the
// board surface. A block that drops in and touches it becomes floor with this coordinate.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Vantrel::Scripts::Elements {

class RightGridHolder : public Eng::Component {
 public:
  static constexpr const char* kTag = "rightPath";
  Eng::Vec2i currentGridIndex{0};

  void OnCollisionEnter(const Eng::Collision& collision) override;
};

}  // namespace Vantrel::Scripts::Elements
