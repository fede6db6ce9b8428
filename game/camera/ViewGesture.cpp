#include "game/camera/ViewGesture.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Scripts::Elements {

void ViewGesture::Reset() {
  zoom_ = 1.0f;
  pan_ = Eng::Vec2(0.0f);
}

void ViewGesture::Clamp(float unitsPerPixel, const Eng::Vec2& window) {
  zoom_ = std::clamp(zoom_, 1.0f, kMostZoom);
  // The zoomed view stays inside the whole frame: its centre moves at most the part of the
  // frame's half size that the zoom leaves over.
  const Eng::Vec2 half = window * 0.5f * unitsPerPixel;
  const Eng::Vec2 room = half * (1.0f - 1.0f / zoom_);
  pan_ = glm::clamp(pan_, glm::max(-room, low_), glm::min(room, high_));
}

void ViewGesture::Update(const std::vector<Eng::Pointer>& pointers, float unitsPerPixel, const Eng::Vec2& window) {
  std::vector<const Eng::Pointer*> fingers;
  for (const Eng::Pointer& p : pointers)
    if (!p.isMouse && p.phase != Eng::PointerPhase::Ended && p.phase != Eng::PointerPhase::Cancelled)
      fingers.push_back(&p);
  if (fingers.size() >= 2) {
    const Eng::Vec2 a = fingers[0]->position, b = fingers[1]->position;
    const float spread = std::max(glm::distance(a, b), 1.0f);
    const Eng::Vec2 middle = (a + b) * 0.5f;
    if (!twoDown_) {
      twoDown_ = true;
      tapSpoilt_ = true;
      startSpread_ = spread, startZoom_ = zoom_, startMiddle_ = middle, startPan_ = pan_;
    }
    // Two fingers that tap together, without moving, are two taps.
    const float slop = kPinchShare * std::min(window.x, window.y);
    if (!pinching_ && std::abs(spread - startSpread_) + glm::distance(middle, startMiddle_) < slop) return;
    pinching_ = true;
    zoom_ = startZoom_ * spread / startSpread_;
    // The board follows the fingers: moving them right brings what lies to the left in.
    pan_ = startPan_ - (middle - startMiddle_) * unitsPerPixel / std::max(zoom_, 1.0f);
    Clamp(unitsPerPixel, window);
    return;
  }
  twoDown_ = false;
  if (fingers.empty()) pinching_ = false;

  // A double tap with one finger frames the whole board again.
  for (const Eng::Pointer& p : pointers) {
    if (p.isMouse) continue;
    const double now = p.time;
    if (p.phase == Eng::PointerPhase::Began && tapId_ < 0) {
      tapId_ = p.id, tapDown_ = p.position, tapDownTime_ = now, tapSpoilt_ = pinching_;
    } else if (p.id == tapId_ && (p.phase == Eng::PointerPhase::Ended || p.phase == Eng::PointerPhase::Cancelled)) {
      tapId_ = -1;
      const float near = kDoubleTapShare * std::min(window.x, window.y);
      const bool tap = !tapSpoilt_ && p.phase == Eng::PointerPhase::Ended && now - tapDownTime_ < kDoubleTapSeconds &&
                       glm::distance(p.position, tapDown_) < near;
      if (!tap) continue;
      if (lastTapTime_ >= 0.0 && now - lastTapTime_ < kDoubleTapSeconds && glm::distance(p.position, lastTapAt_) < near) {
        Reset();
        lastTapTime_ = -1.0;
      } else {
        lastTapTime_ = now, lastTapAt_ = p.position;
      }
    }
  }
}

}  // namespace Vantrel::Scripts::Elements
