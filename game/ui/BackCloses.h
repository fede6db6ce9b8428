#pragma once
// The back key (Escape on a keyboard, the browser's and the phone's back) closes the
// topmost thing open over the board, the settings panel or any other sheet given here, and
// does nothing else: with nothing open the game stays where it is.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Vantrel::Scripts::UI {

class BackCloses : public Eng::Component {
 public:
  // Topmost first: the first one open is the one closed.
  std::vector<Eng::Ref<Eng::SceneObject>> sheets;

  // Closes the topmost open sheet; false when none was open.
  bool Back();
  void Update() override;
};

}  // namespace Vantrel::Scripts::UI
