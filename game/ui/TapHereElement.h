#pragma once
// The pulsing "tap here" marker of a teaching level: a ring and a pointing hand hovering
// over the next thing to tap.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::UI {

class TapHereElement : public GameElement {
 public:
  Eng::Ref<Eng::SceneObject> touchArea;
  Eng::Ref<Eng::SceneObject> hand;

  void OnShow();
  void OnHide();
  void TapBlinkAnimation();
};

}  // namespace Vantrel::Scripts::UI
