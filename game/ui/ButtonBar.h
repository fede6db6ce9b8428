#pragma once
// The gameplay buttons in one bar within a thumb's reach: a row along the bottom edge of a
// portrait window, a column along the right edge of a landscape one, inside the safe area.
// Every active child of the bar's object is one of its buttons, laid out in child order and
// scaled to a square no smaller than a fingertip: 44 CSS pixels, which is the share
// `kFingertipShare` of the shorter side of the narrowest phone, and that same share of any
// window. A button is added by building it as a child of the bar (BuildScreens' BarButton);
// a hidden one leaves no gap.
//
// The bar also tells the camera which part of the window the board may fill (GameData's
// boardArea): clear of the bar and of the teaching bubble, and before the start tap of the
// TAP TO START button too.
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::UI {

class ButtonBar : public GameElement {
 public:
  static constexpr float kFingertipShare = 44.0f / 360.0f;
  // The size the bar's buttons are built at (reference units); the bar scales them from it.
  static constexpr float kBuiltSize = 150.0f;

  Eng::Ref<Eng::Canvas> canvas;
  Eng::Ref<Eng::RectTransform> startButton;  // kept clear of the board before the start tap
  // Kept clear of the board while it shows: the board is framed under it in a tall window
  // and beside it in a wide one.
  Eng::Ref<Eng::RectTransform> teachBubble;
  float sizeShare = 0.135f;   // a button's side, of the window's shorter side
  float gapShare = 0.3f;      // between two buttons, of a button's side
  float marginShare = 0.3f;   // from the safe area's edge, of a button's side

  // A button's side in screen pixels for a window of this size.
  float ButtonPixels(int screenWidth, int screenHeight) const;
  bool Vertical() const;  // a column along the right edge (landscape)
  void Layout();
  void LateUpdate() override { Layout(); }
};

}  // namespace Vantrel::Scripts::UI
