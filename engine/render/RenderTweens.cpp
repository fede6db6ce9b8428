/*
 * Makes tweens for render properties by giving On a getter, a setter, the end value and a
 * duration. The mesh versions reach the colour through material(slot), so their first access
 * clones a shared material and other renderers keep theirs. Sprite and camera values are read and
 * written directly.
 */
#include "engine/render/RenderTweens.h"

#include "engine/tween/ComponentTweens.h"

namespace Eng::Tweens {

Tween Color(MeshRenderer& renderer, int slot, const Vec4& color, float duration) {
  // The lambdas copy this plain pointer, which does not keep the renderer alive.
  MeshRenderer* r = &renderer;
  return On<Vec4>(
      renderer, [r, slot] { return r->material(slot).color; },
      [r, slot](const Vec4& c) { r->material(slot).color = c; }, color, duration);
}

Tween Fade(MeshRenderer& renderer, int slot, float alpha, float duration) {
  MeshRenderer* r = &renderer;
  // Touches alpha only and leaves the material's mode alone. A Color tween on the same slot writes
  // alpha as well, so the two would overwrite each other.
  return On<float>(
      renderer, [r, slot] { return r->material(slot).color.a; },
      [r, slot](const float& a) { r->material(slot).color.a = a; }, alpha, duration);
}

Tween Color(SpriteRenderer& sprite, const Vec4& color, float duration) {
  SpriteRenderer* s = &sprite;
  return On<Vec4>(sprite, [s] { return s->color; }, [s](const Vec4& c) { s->color = c; }, color, duration);
}

Tween Fade(SpriteRenderer& sprite, float alpha, float duration) {
  SpriteRenderer* s = &sprite;
  return On<float>(sprite, [s] { return s->color.a; }, [s](const float& a) { s->color.a = a; }, alpha, duration);
}

Tween FieldOfView(Camera& camera, float degrees, float duration) {
  Camera* c = &camera;
  return On<float>(camera, [c] { return c->fieldOfView; }, [c](const float& f) { c->fieldOfView = f; }, degrees,
                   duration);
}

}  // namespace Eng::Tweens
