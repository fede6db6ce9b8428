/*
 * Polls the escape key each frame and closes at most one sheet per press, the first active one in
 * list order; later sheets wait for the next press.
 */
#include "game/ui/BackCloses.h"

#include "engine/input/Input.h"
#include "framework/utility/ComponentExtensions.h"

namespace Vantrel::Scripts::UI {

using ProjectUtility::Engine::Core::Utility::ComponentExtensions;

bool BackCloses::Back() {
  for (Sheet& sheet : sheets)
    if (sheet.object && sheet.object->activeSelf()) {
      if (sheet.close) sheet.close();
      else ComponentExtensions::Hide(sheet.object);
      return true;
    }
  return false;
}

void BackCloses::Update() {
  if (scene().Service<Eng::Input>().GetKeyDown("escape")) Back();
}

}  // namespace Vantrel::Scripts::UI
