#pragma once
// The frame-time readout: every frame the unscaled frame time is smoothed
// (value += (frame time - value) * 0.1), and while shown it is drawn in the top-left corner,
// 2 % of the screen height tall, as "16.7 ms (60 fps)": light text on a dark plate, since
// the game's sea and sky are blue and a dark blue text vanished there. A key toggles it; the
// application can also show it from the start.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Eng {

struct DrawList2D;

class FPSDisplay : public Component {
 public:
  bool visible = false;
  KeyName toggleKey = "f";
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 plateColor{0.0f, 0.0f, 0.0f, 0.6f};
  float smoothedDeltaTime = 0.0f;

  std::string Label() const;
  float FontHeight() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Adds the readout (when visible) in screen pixels.
  void Draw(DrawList2D& list) const;
};

}  // namespace Eng
