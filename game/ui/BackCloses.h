#pragma once
// The back key (Escape on a keyboard, the browser's and the phone's back) closes the
// topmost thing open over the board, the level map, the settings panel or any other sheet
// given here, and does nothing else: with nothing open the game stays where it is.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Vantrel::Scripts::UI {

class BackCloses : public Eng::Component {
 public:
  struct Sheet {
    Eng::Ref<Eng::SceneObject> object;  // open while it is active
    std::function<void()> close;        // closes it as its own close button does; empty: hide it
  };
  // Topmost first: the first one open is the one closed.
  std::vector<Sheet> sheets;

  // Closes the topmost open sheet; false when none was open.
  bool Back();
  void Update() override;
};

}  // namespace Vantrel::Scripts::UI
