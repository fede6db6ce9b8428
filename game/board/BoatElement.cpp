#include "game/board/BoatElement.h"

#include "engine/tween/TransformTweens.h"

namespace Vantrel::Scripts::Elements {

void BoatElement::BoatAnimation(Eng::Transform* _player) {
  if (_player) _player->SetParent(&transform(), true);
  Eng::SceneObject* end = boatEndPos.Get();
  if (!end) return;
  Eng::Vec3 to = end->transform().position();
  float distance = glm::length(to - transform().position());
  // A zero or negative speed would mean a trip that never ends (or divides by zero).
  float t = speed > 0.0f ? distance / speed : 0.0f;
  trip = Eng::Tweens::Move(transform(), to, t);
}

}  // namespace Vantrel::Scripts::Elements
