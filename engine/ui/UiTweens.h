#pragma once
// Tween shortcuts for widgets. Each is bound to the widget's object (it stops quietly when
// the object goes) and carries the component's address as its id, so
//   TweenManager::Of(scene).KillTweensOf(&group)
// stops the tweens of that one component.
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Eng::Tweens {

Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Fade(Graphic& graphic, float alpha, float duration);
Tween Color(Graphic& graphic, const Vec4& color, float duration);
Tween AnchorPos(RectTransform& rect, const Vec2& position, float duration);
Tween SizeDelta(RectTransform& rect, const Vec2& size, float duration);
// The widget's scale (its transform's x and y; z is left alone).
Tween UiScale(RectTransform& rect, const Vec2& scale, float duration);
Tween UiScale(RectTransform& rect, float uniform, float duration);

}  // namespace Eng::Tweens
