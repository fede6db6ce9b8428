#pragma once
// Tween shortcuts for what the renderer draws: material colours (per renderer: the slot is
// given its own copy first, so one tile can blink without the others), sprites, and the
// camera's field of view.
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace Eng::Tweens {

Tween Color(MeshRenderer& renderer, int slot, const Vec4& color, float duration);
Tween Fade(MeshRenderer& renderer, int slot, float alpha, float duration);
Tween Color(SpriteRenderer& sprite, const Vec4& color, float duration);
Tween Fade(SpriteRenderer& sprite, float alpha, float duration);
Tween FieldOfView(Camera& camera, float degrees, float duration);

}  // namespace Eng::Tweens
