/*
 * Builds each tween by handing On the component, a getter, a setter, a target and a duration. The
 * lambdas capture a raw component pointer by value, so they depend on that component outliving
 * every call made to them.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Scene.h"
#include "engine/tween/ComponentTweens.h"

namespace Eng::Tweens {

Tween Fade(CanvasGroup& group, float alpha, float duration) {
  CanvasGroup* g = &group;
  return On<float>(group, [g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, alpha, duration);
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  return On<float>(graphic, [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, alpha, duration);
}

// Writes all four channels, alpha included, so it competes with a Fade running on the same
// graphic.
Tween Color(Graphic& graphic, const Vec4& color, float duration) {
  Graphic* g = &graphic;
  return On<Vec4>(graphic, [g] { return g->color; }, [g](const Vec4& c) { g->color = c; }, color, duration);
}

Tween AnchorPos(RectTransform& rect, const Vec2& position, float duration) {
  RectTransform* r = &rect;
  return On<Vec2>(rect, [r] { return r->anchoredPosition; }, [r](const Vec2& p) { r->anchoredPosition = p; }, position, duration);
}

Tween SizeDelta(RectTransform& rect, const Vec2& size, float duration) {
  RectTransform* r = &rect;
  return On<Vec2>(rect, [r] { return r->sizeDelta; }, [r](const Vec2& s) { r->sizeDelta = s; }, size, duration);
}

Tween UiScale(RectTransform& rect, const Vec2& scale, float duration) {
  // Values go through the transform, but the tween is still bound to rect, so it is killed by the
  // RectTransform's address. The setter reads z afresh on each call, which keeps a z change made
  // while the tween runs.
  Transform* t = &rect.transform();
  return On<Vec2>(
      rect, [t] { return Vec2(t->localScale()); },
      [t](const Vec2& s) { t->SetLocalScale(Vec3(s, t->localScale().z)); }, scale, duration);
}

Tween UiScale(RectTransform& rect, float uniform, float duration) { return UiScale(rect, Vec2(uniform), duration); }

}  // namespace Eng::Tweens
