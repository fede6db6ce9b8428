/*
 * Turns pointer state and interactability into a button's look and its clicks. SetHeld stores what
 * the pointer is doing and ApplyLook derives tint and scale from it, while OnPointerClick checks
 * usability again before running the listeners.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Eng {

int ClickEvent::AddListener(Listener fn) {
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void ClickEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ClickEvent::Invoke() {
  // Iterates a copy because a listener may add or remove listeners, which would invalidate
  // iterators into listeners_.
  const auto copy = listeners_;
  for (const auto& [id, fn] : copy)
    if (fn) fn();
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the button's own object, so a group there counts too; disabled groups are ignored.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::SetHeld(bool held, bool inside) {
  held_ = held;
  inside_ = inside;
  ApplyLook();
}

// Repeated each frame because the flags, colours and groups are plain fields that announce no
// change.
void Button::LateUpdate() { ApplyLook(); }

void Button::OnDisable() {
  // Otherwise a button disabled mid-press would still look pressed when enabled again.
  held_ = inside_ = false;
  ApplyLook();
}

void Button::ApplyLook() {
  const bool usable = IsInteractable();
  const bool pressed = usable && isPressed();
  const bool tint = transition == Transition::ColorTint || transition == Transition::ColorTintAndScale;
  const bool scale = transition == Transition::Scale || transition == Transition::ColorTintAndScale;
  if (Graphic* g = targetGraphic.Get()) g->tint = !tint ? Vec4(1.0f) : !usable ? disabledColor : pressed ? pressedColor : normalColor;
  if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->pressScale = Vec2(scale && pressed ? pressedScale : 1.0f);
}

void Button::OnPointerClick(const PointerEvent&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace Eng
