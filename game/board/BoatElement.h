#pragma once
// The boat at the goal: carries the character away once the level is won.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {

class BoatElement : public GameElement {
 public:
  Eng::Ref<Eng::SceneObject> boatEndPos;
  float speed = 5.0f;

  // The character boards (keeping its place in the world) and the boat sails off.
  void BoatAnimation(Eng::Transform* _player);
  // The trip's tween, for whoever needs to wait for it.
  Eng::Tween trip;
};

}  // namespace Vantrel::Scripts::Elements
