#pragma once
// Two fingers pinch and pan the view of a board too large for comfortable taps; a double
// tap, or the next level, frames it whole again. The view is only ever a part of the whole
// framed one (zoomed in, and panned no farther than that frame's edges), and its centre
// never leaves the board's tiles, so some of the board always stays on screen. Once two
// fingers move as a pinch, nothing on the board takes a tap from them: one finger always
// taps, a pinch never does, and two fingers that tap together without moving are two taps.
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Vantrel::Scripts::Elements {

class ViewGesture {
 public:
  static constexpr float kMostZoom = 2.5f;
  // Two taps this close in time and place are a double tap.
  static constexpr double kDoubleTapSeconds = 0.35;
  static constexpr float kDoubleTapShare = 0.06f;  // of the window's shorter side
  // Two fingers are a pinch once they have spread, closed or moved this far together.
  static constexpr float kPinchShare = 0.03f;  // of the window's shorter side

  // Where the board's tiles lie across and up from the framed view's centre, world units:
  // the view's centre never leaves them.
  void SetBoardSpan(const Eng::Vec2& low, const Eng::Vec2& high) { low_ = low, high_ = high; }
  // The frame's fingers; `unitsPerPixel` is the world size of a screen pixel at the focus
  // with the whole board framed, `window` the window's size in pixels.
  void Update(const std::vector<Eng::Pointer>& pointers, float unitsPerPixel, const Eng::Vec2& window);
  void Reset();

  // How many times nearer than the whole frame the view is (1: the whole board).
  float Zoom() const { return zoom_; }
  // How far the view's centre is moved across and up, in world units at the focus.
  Eng::Vec2 Pan() const { return pan_; }
  // From the moment two fingers move as a pinch until every finger is up again.
  bool Pinching() const { return pinching_; }

 private:
  void Clamp(float unitsPerPixel, const Eng::Vec2& window);

  float zoom_ = 1.0f;
  Eng::Vec2 pan_{0.0f};
  Eng::Vec2 low_{-1e9f}, high_{1e9f};
  bool pinching_ = false;
  bool twoDown_ = false;
  float startSpread_ = 1.0f, startZoom_ = 1.0f;
  Eng::Vec2 startMiddle_{0.0f}, startPan_{0.0f};
  // The single-finger taps, for the double tap.
  int tapId_ = -1;
  bool tapSpoilt_ = false;
  Eng::Vec2 tapDown_{0.0f};
  double tapDownTime_ = 0.0;
  double lastTapTime_ = -1.0;
  Eng::Vec2 lastTapAt_{0.0f};
};

}  // namespace Vantrel::Scripts::Elements
