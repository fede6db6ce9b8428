#pragma once
// A flat picture in the world (the tiles' direction arrows, markers): a quad in the object's
// local xy plane facing -z, sized from the sprite, tinted by `color` whose alpha tweens fade.
// Always drawn as a transparent surface, unlit.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace Eng {

class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Vec4 color{1.0f};
  bool flipX = false, flipY = false;
  // Turn to face the camera each frame instead of following the transform's rotation.
  bool billboard = false;
  // World size; zero: the sprite's pixel size over its pixels per unit (1 x 1 without one).
  Vec2 size{0.0f};
  int sortingOrder = 0;  // among transparent surfaces at the same depth: higher drawn later

  Vec2 worldSize() const;
  // The quad and material for this frame (rebuilt only when the sprite or colour changed).
  const Mesh& mesh() const;
  const Material& drawMaterial() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable Material material_;
  mutable Vec4 builtUv_{-1.0f};
  mutable Vec2 builtSize_{-1.0f};
  mutable Vec2 builtPivot_{-1.0f};
  mutable bool builtFlipX_ = false, builtFlipY_ = false;
};

}  // namespace Eng
