/*
 * Connects a Button widget to the ButtonController: Awake finds the widget, Start adds the
 * listener, and each click looks the controller up afresh.
 */
#include "game/settings/ButtonScript.h"

#include "engine/core/SceneObject.h"
#include "game/settings/ButtonController.h"

namespace ProjectUtility::Engine::Editable::ButtonRelated {

void ButtonScript::Awake() { button = gameObject().GetComponent<Eng::Button>(); }

void ButtonScript::Start() {
  // A non-zero listener_ means the script is already connected; a second listener would report
  // each click twice.
  if (!button || listener_) return;
  Eng::Ref<ButtonScript> self(this);
  listener_ = button->onClick.AddListener([self] {
    // The listener is not removed here, so it checks its Ref on each click.
    if (ButtonScript* s = self.Get()) s->OnClick();
  });
}

void ButtonScript::OnClick() {
  Core::ApplicationGame* root = App();
  auto* c = root ? root->GetController(ControllerRelated::ControllerType::ButtonController) : nullptr;
  auto* buttons = dynamic_cast<ControllerRelated::ButtonController*>(c);
  if (!buttons) {
    Core::Utility::D::LogError("c is not ButtonController");
    return;
  }
  buttons->OnButtonPressed(type);
}

}  // namespace ProjectUtility::Engine::Editable::ButtonRelated
