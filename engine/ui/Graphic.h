#pragma once
// Something a widget draws (an image, a text). It fills its object's rectangle with quads;
// raycastTarget decides whether it catches pointers (and so keeps them from the board).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/RectTransform.h"

namespace Eng {

// What a graphic needs to add its quads.
struct UiDrawContext {
  DrawList2D* list = nullptr;
  Rect rect;                  // the object's rectangle, local units
  Affine2D toScreen{1.0f};    // local units to pixels
  float alpha = 1.0f;         // canvas groups' product
  float pixelsPerUnit = 1.0f; // how many screen pixels one local unit covers (for text)

  // A quad from four local corners (bottom-left, bottom-right, top-right, top-left).
  void AddQuad(const Vec2& bl, const Vec2& br, const Vec2& tr, const Vec2& tl, const Vec4& uv, const Vec4& color,
               const std::shared_ptr<Texture>& texture) const;
};

class Graphic : public Component {
 public:
  Vec4 color{1.0f};
  bool raycastTarget = true;

  Vec4 SetAlpha(float a) { color.a = a; return color; }

  // The colour it draws with: its own, tinted (a button's pressed look) and faded by the
  // canvas groups above it.
  Vec4 DrawColor(float groupAlpha) const { return color * tint * Vec4(1.0f, 1.0f, 1.0f, groupAlpha); }

  virtual void Populate(const UiDrawContext& ctx) = 0;

  Vec4 tint{1.0f};  // owned by a Button's colour transition
};

}  // namespace Eng
