#pragma once
// Fades and gates a whole subtree: its alpha multiplies into every widget below it (and
// into nested groups), interactable = false keeps buttons below from clicking, and
// blocksRaycasts = false lets pointers pass through to whatever lies beneath.
#include "engine/core/Component.h"

namespace Eng {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace Eng
