#pragma once
// A short line over everything else telling the player that their progress could not be
// kept (a full disk, a folder that cannot be written, another copy of the game on the same
// save). It shows for a few seconds and takes no taps.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Eng {
class Text;
}

namespace Vantrel::Scripts::UI {

class SaveNoticeView : public Eng::Component {
 public:
  Eng::Ref<Eng::SceneObject> panel;
  Eng::Ref<Eng::Text> label;
  float showSeconds = 5.0f;

  void Show(const std::string& text);
  bool IsShown() const;
  const std::string& Shown() const { return text_; }
  void Update() override;

 private:
  std::string text_;
  float left_ = 0.0f;
};

// Its own canvas above the screens, below their top row of counters and buttons.
SaveNoticeView& BuildSaveNotice(Eng::Scene& scene);

}  // namespace Vantrel::Scripts::UI
