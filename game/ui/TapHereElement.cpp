/*
 * Runs the endless pulse of a ring and a hand. OnShow makes the object visible and starts the
 * animation, and OnHide stops the tweens before hiding it. Either part may be missing and is then
 * skipped.
 */
#include "game/ui/TapHereElement.h"

#include "engine/tween/TransformTweens.h"

namespace Vantrel::Scripts::UI {

void TapHereElement::OnShow() {
  ComponentExtensions::Show(gameObject());
  TapBlinkAnimation();
}

void TapHereElement::TapBlinkAnimation() {
  Eng::SceneObject* ring = touchArea.Get();
  Eng::SceneObject* finger = hand.Get();
  if (ring) {
    // Old tweens go first and the scale returns to 1, so that repeated calls neither stack pulses
    // nor start from a half-grown size.
    Eng::Tweens::Kill(ring->transform());
    ring->transform().SetLocalScale(Eng::Vec3(1.0f));
  }
  if (finger) {
    Eng::Tweens::Kill(finger->transform());
    finger->transform().SetLocalScale(Eng::Vec3(1.0f));
  }
  if (ring) Eng::Tweens::Scale(ring->transform(), 1.5f, 0.3f).SetLoops(-1, Eng::LoopType::Yoyo);
  if (finger) Eng::Tweens::Scale(finger->transform(), 0.8f, 0.3f).SetLoops(-1, Eng::LoopType::Yoyo);
}

void TapHereElement::OnHide() {
  if (Eng::SceneObject* finger = hand.Get()) Eng::Tweens::Kill(finger->transform());
  if (Eng::SceneObject* ring = touchArea.Get()) {
    Eng::Tweens::Kill(ring->transform());
    ring->transform().SetLocalScale(Eng::Vec3(1.0f));
  }
  ComponentExtensions::Hide(gameObject());
}

}  // namespace Vantrel::Scripts::UI
