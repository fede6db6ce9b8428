#pragma once
// What the widget layer hands the renderer each frame: textured, coloured quads in screen
// pixels (origin bottom-left), drawn in order over the 3D scene.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Eng {

struct Quad2D {
  Vec2 corners[4];                   // bottom-left, bottom-right, top-right, top-left (pixels)
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};   // u0, v0 (top), u1, v1 (bottom)
  Vec4 color{1.0f};
  std::shared_ptr<Texture> texture;  // empty: plain colour
  Vec4 clip{0.0f, 0.0f, 0.0f, 0.0f}; // scissor rect x, y, w, h in pixels; w = 0: none
};

struct DrawList2D {
  std::vector<Quad2D> quads;
  void Clear() { quads.clear(); }
};

}  // namespace Eng
