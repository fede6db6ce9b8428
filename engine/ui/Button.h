#pragma once
// A pressable widget. A press on it (or on any widget inside it) shows the pressed look;
// a release over the same button clicks, a release elsewhere does not. A button that is
// not interactable, or sits under a canvas group that is not, still catches the pointer but
// neither looks pressed nor clicks.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Eng {

class ClickEvent {
 public:
  using Listener = std::function<void()>;
  int AddListener(Listener fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // Every listener, in the order added; ones added or removed meanwhile take effect next time.
  void Invoke();

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

class Button : public Component {
 public:
  enum class Transition { None, ColorTint, Scale, ColorTintAndScale };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // none: the graphic on the button's own object
  Vec4 normalColor{1.0f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.94f;
  ClickEvent onClick;

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  bool isPressed() const { return held_ && inside_; }

  // The widget layer reports the pointer's state; the look follows.
  void SetHeld(bool held, bool inside);

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  void ApplyLook();
  bool held_ = false;
  bool inside_ = false;
};

}  // namespace Eng
