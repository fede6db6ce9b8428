#pragma once
// Put beside a Button widget: a click is handed to the ButtonController with this kind.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "framework/Framework.h"
#include "game/settings/ButtonType.h"

namespace ProjectUtility::Engine::Editable::ButtonRelated {

class ButtonScript : public Core::GameElementRelated::GameElement {
 public:
  ButtonType type = ButtonType::None;
  Eng::Ref<Eng::Button> button;

  void Awake() override;
  void Start() override;
  // What a click does; the widget's listener calls it.
  void OnClick();

 private:
  int listener_ = 0;
};

}  // namespace ProjectUtility::Engine::Editable::ButtonRelated

namespace Vantrel {
using ProjectUtility::Engine::Editable::ButtonRelated::ButtonScript;
}
