/*
 * Supplies the quad and material that the Renderer draws for a sprite. Both are cached in mutable
 * members: the quad is rebuilt only when its shape or uv inputs differ from the built ones, while
 * the material is refilled on every call, so a colour tween never touches the mesh.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

namespace Eng {

Vec2 SpriteRenderer::worldSize() const {
  if (size.x > 0.0f && size.y > 0.0f) return size;
  if (sprite.texture && sprite.pixelsPerUnit > 0.0f) {
    // Half of a 256 pixel wide texture at 100 pixels per unit is 1.28 units wide. The absolute
    // value allows for reversed uv.
    float w = std::abs(sprite.uv.z - sprite.uv.x) * static_cast<float>(sprite.texture->width());
    float h = std::abs(sprite.uv.w - sprite.uv.y) * static_cast<float>(sprite.texture->height());
    return Vec2(w, h) / sprite.pixelsPerUnit;
  }
  return Vec2(1.0f);
}

const Mesh& SpriteRenderer::mesh() const {
  const Vec2 s = worldSize();
  if (!mesh_ || builtUv_ != sprite.uv || builtSize_ != s || builtPivot_ != sprite.pivot || builtFlipX_ != flipX ||
      builtFlipY_ != flipY) {
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    Mesh& m = *mesh_;
    // The pivot lands on the local origin: size 2 x 1 with a centred pivot spans -1..1 by
    // -0.5..0.5.
    const Vec2 lo = -sprite.pivot * s, hi = (Vec2(1.0f) - sprite.pivot) * s;
    m.vertices = {Vec3(lo.x, lo.y, 0), Vec3(hi.x, lo.y, 0), Vec3(hi.x, hi.y, 0), Vec3(lo.x, hi.y, 0)};
    m.normals.assign(4, Vec3(0, 0, -1));
    float u0 = sprite.uv.x, v0 = sprite.uv.y, u1 = sprite.uv.z, v1 = sprite.uv.w;
    // Flipping swaps uv, not corners, so the winding and the front side stay the same.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // v0 is the picture's top row.
    m.uv = {Vec2(u0, v1), Vec2(u1, v1), Vec2(u1, v0), Vec2(u0, v0)};
    m.colors.clear();
    // Clockwise seen from -z (the front).
    m.triangles = {0, 3, 2, 0, 2, 1};
    m.MarkChanged();
    builtUv_ = sprite.uv;
    builtSize_ = s;
    builtPivot_ = sprite.pivot;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
  }
  return *mesh_;
}

const Material& SpriteRenderer::drawMaterial() const {
  material_.mode = RenderMode::Transparent;
  material_.unlit = true;
  material_.receiveShadows = false;
  material_.color = color;
  material_.texture = sprite.texture;
  material_.renderQueueOffset = sortingOrder;
  return material_;
}

void SpriteRenderer::OnEnable() { scene().Service<Renderer>().Register(this); }
void SpriteRenderer::OnDisable() {
  // The service may already be gone when the object is disabled, hence the lookup that can return
  // null.
  if (Renderer* r = scene().FindService<Renderer>()) r->Unregister(this);
}

}  // namespace Eng
