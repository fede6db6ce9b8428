/*
 * Turns a window size into pixels per reference unit, derives the canvas's rectangle from it, and
 * keeps the canvas registered with its scene's UiSystem while enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace Eng {

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
  const Vec2 reference =
      screenWidth > screenHeight && landscapeResolution.x > 0.0f && landscapeResolution.y > 0.0f ? landscapeResolution
                                                                                                 : referenceResolution;
  // Without a usable reference or window size the scale is 1, so neither the divisions nor the
  // logarithms below meet a zero.
  if (reference.x <= 0.0f || reference.y <= 0.0f || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  const float logW = std::log2(static_cast<float>(screenWidth) / reference.x);
  const float logH = std::log2(static_cast<float>(screenHeight) / reference.y);
  if (fitInside) return std::exp2(std::min(logW, logH));
  // With a 1080 x 1920 reference, a 2160 x 1920 window gives logs 1 and 0; a match of 0.5 yields
  // 2^0.5, about 1.41.
  return std::exp2(Math::Lerp(logW, logH, Math::Clamp01(matchWidthOrHeight)));
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(Screen::width, Screen::height); }

Rect Canvas::rootRect() const {
  const float s = ScaleFactor();
  return Rect{Vec2(0.0f), Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) / s};
}

void Canvas::Awake() { UiSystem::Of(scene()); }
void Canvas::OnEnable() { UiSystem::Of(scene()).Register(this); }
void Canvas::OnDisable() {
  if (auto* ui = scene().FindService<UiSystem>()) ui->Unregister(this);
}

}  // namespace Eng
