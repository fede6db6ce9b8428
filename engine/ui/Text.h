#pragma once
// A label. fontSize is the line's height (lowest descender to highest ascender) in
// reference units; glyphs are rasterised at the size they take on screen, so text stays
// sharp on any window. Lines break at '\n' and, with wrap, at spaces to fit the width.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace Eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
  float size = 48.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

// Lays text out in `rect` (local units) and adds one quad per visible glyph.
void DrawText(const UiDrawContext& ctx, Font& font, const std::u32string& text, const TextStyle& style, const Vec4& color);

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // none: the default face
  float fontSize = 48.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
  // Shrinks the size (down to minSize) until the text fits the rectangle.
  bool bestFit = false;
  float minSize = 10.0f;

  Font* ResolvedFont() const;
  // The size actually used for a rectangle (fontSize unless bestFit shrinks it).
  float SizeFor(const Rect& rect) const;
  // The lines as laid out in the object's current rectangle.
  std::vector<TextLine> Lines() const;
  // Width of the longest line and height of all lines without wrapping.
  Vec2 PreferredSize() const;

  void Populate(const UiDrawContext& ctx) override;
};

}  // namespace Eng
