#include "game/ui/BackCloses.h"

#include "engine/input/Input.h"
#include "framework/utility/ComponentExtensions.h"

namespace Vantrel::Scripts::UI {

using ProjectUtility::Engine::Core::Utility::ComponentExtensions;

bool BackCloses::Back() {
  for (Eng::Ref<Eng::SceneObject>& sheet : sheets)
    if (sheet && sheet->activeSelf()) {
      ComponentExtensions::Hide(sheet);
      return true;
    }
  return false;
}

void BackCloses::Update() {
  if (scene().Service<Eng::Input>().GetKeyDown("escape")) Back();
}

}  // namespace Vantrel::Scripts::UI
