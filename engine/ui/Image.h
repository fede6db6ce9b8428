#pragma once
// A sprite (or a plain colour when the sprite has no texture) stretched over the rectangle,
// cut in nine (Sliced: the borders keep their size, for panels and buttons) or partly
// drawn (Filled: a progress bar).
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Eng {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  Sprite sprite;  // no texture: a flat colour
  Type type = Type::Simple;
  bool preserveAspect = false;  // Simple: fit the sprite inside the rectangle without stretching
  // Sliced: border widths in texture pixels (left, bottom, right, top), and how many
  // reference units one texture pixel takes.
  Vec4 sliceBorder{0.0f};
  float borderScale = 1.0f;
  // Filled: Horizontal from the left (origin 0) or the right (1); Vertical from the bottom
  // (0) or the top (1).
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;

  void SetSprite(const Sprite& s) { sprite = s; }
  // The sprite's size in texture pixels (0 without a texture).
  Vec2 NativeSize() const;
  void SetNativeSize();

  void Populate(const UiDrawContext& ctx) override;
};

}  // namespace Eng
