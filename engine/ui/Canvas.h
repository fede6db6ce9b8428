#pragma once
// The root of a widget tree. It covers the screen and measures it in reference units: the
// reference resolution (a 1080 x 1920 portrait phone) is scaled to the window so that the
// width fits (matchWidthOrHeight = 0, the default: a portrait layout keeps its width on
// taller or shorter phones and grows or loses room at the top and bottom), the height fits
// (1), or a blend between the two in log space; or, with `fitInside`, by whichever of the two
// is smaller, so the whole reference layout keeps its proportions inside any window (a
// tablet or a landscape desktop window then has room at the sides). Canvases draw by sortingOrder (higher on
// top), their widgets in hierarchy order, later ones over earlier ones.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Eng {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  // A window wider than tall measures itself against this instead, when it is set: a
  // portrait layout fitted whole inside a landscape window would be drawn small.
  Vec2 landscapeResolution{0.0f, 0.0f};
  float matchWidthOrHeight = 0.0f;
  bool fitInside = false;
  int sortingOrder = 0;

  // Screen pixels per reference unit for a screen of this size (the current one by default).
  float ScaleFactor() const;
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  // The canvas's own rectangle in reference units: from (0, 0) to the screen's size / scale.
  Rect rootRect() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Eng
