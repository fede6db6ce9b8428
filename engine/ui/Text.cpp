/*
 * Breaks text into lines, places them by alignment and adds a quad for each glyph that has an
 * image. Text::Populate resolves the font, settles the size with SizeFor and hands both to
 * DrawText, which wraps again at that size. SizeFor and DrawText must measure with the same wrap
 * width and BlockHeight, or text judged to fit would spill over.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace Eng {
namespace {

// The descent is subtracted, so it counts as negative below the baseline. With ascent 40, descent
// -10, line height 50 and spacing 1, three lines take 50 + 2 * 50 = 150.
float BlockHeight(const Font& font, size_t lines, float size, float spacing) {
  if (lines == 0) return 0.0f;
  return font.Ascent(size) - font.Descent(size) + static_cast<float>(lines - 1) * font.LineHeight(size) * spacing;
}

float MaxWidth(const std::vector<TextLine>& lines) {
  float w = 0.0f;
  for (const auto& l : lines) w = std::max(w, l.width);
  return w;
}

}  // namespace

void DrawText(const UiDrawContext& ctx, Font& font, const std::u32string& text, const TextStyle& style, const Vec4& color) {
  if (text.empty() || style.size <= 0.0f || color.a <= 0.0f) return;
  const Rect& r = ctx.rect;
  const auto lines = font.WrapLines(text, style.size, style.wrap ? r.size.x : 0.0f);
  // This relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, which gives
  // column 2 and row 1.
  const int column = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  const float blockH = BlockHeight(font, lines.size(), style.size, style.lineSpacing);
  float top = r.max().y;
  if (row == 1) top = r.min.y + r.size.y * 0.5f + blockH * 0.5f;
  if (row == 2) top = r.min.y + blockH;
  const float lineStep = font.LineHeight(style.size) * style.lineSpacing;

  // Glyphs are made at the pixel height they cover on screen.
  const float det = ctx.toScreen[0][0] * ctx.toScreen[1][1] - ctx.toScreen[0][1] * ctx.toScreen[1][0];
  // The determinant is the area scale, so its root is the length scale, and a turn leaves it
  // alone. A uniform scale of 1.5 gives 2.25 and then 1.5.
  const float ppu = std::sqrt(std::abs(det));
  // Size 48 at 1.5 pixels per unit makes glyphs 72 pixels high and k = 48 / 72, which brings them
  // back to local units. The minimum of 1 keeps that division from being by zero.
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(style.size * ppu)));
  const float k = style.size / static_cast<float>(pixelHeight);  // local units per glyph pixel

  float baseline = top - font.Ascent(style.size);
  for (const auto& line : lines) {
    float x = r.min.x;
    if (column == 1) x = r.min.x + (r.size.x - line.width) * 0.5f;
    if (column == 2) x = r.max().x - line.width;
    for (size_t i = 0; i < line.text.size(); ++i) {
      const char32_t c = line.text[i];
      const GlyphImage g = font.Glyph(c, pixelHeight);
      if (!g.empty) {
        const Vec2 bl(x + g.offset.x * k, baseline + g.offset.y * k);
        const Vec2 tr = bl + g.size * k;
        // The atlas can be replaced while a frame's text is laid out; each quad keeps the
        // texture its glyph was drawn into.
        ctx.AddQuad(bl, Vec2(tr.x, bl.y), tr, Vec2(bl.x, tr.y), g.uv, color, font.atlas());
      }
      // The pen moves on for empty glyphs too. Advance and kerning are taken at the layout size,
      // not the rounded pixel height, so spacing does not jump with the window's size.
      x += font.Advance(c, style.size);
      if (i + 1 < line.text.size()) x += font.Kerning(c, line.text[i + 1], style.size);
    }
    baseline -= lineStep;
  }
}

Font* Text::ResolvedFont() const {
  if (font) return font.get();
  return Font::Default().get();
}

float Text::SizeFor(const Rect& rect) const {
  Font* f = ResolvedFont();
  if (!bestFit || !f) return fontSize;
  const std::u32string t = Utf8ToUtf32(text);
  float size = fontSize;
  // Goes down one unit at a time and ends exactly on minSize: 12.5 with a minimum of 10 tries
  // 12.5, 11.5 and 10.5, then returns 10 even if that does not fit. A fontSize at or below minSize
  // comes back unchanged.
  while (size > minSize) {
    const auto lines = f->WrapLines(t, size, wrap ? rect.size.x : 0.0f);
    if (BlockHeight(*f, lines.size(), size, lineSpacing) <= rect.size.y + 0.01f && MaxWidth(lines) <= rect.size.x + 0.01f) break;
    size = std::max(minSize, size - 1.0f);
  }
  return size;
}

std::vector<TextLine> Text::Lines() const {
  Font* f = ResolvedFont();
  if (!f) return {};
  Rect r;
  Affine2D m;
  ComputeLayout(gameObject(), r, m);
  return f->WrapLines(Utf8ToUtf32(text), SizeFor(r), wrap ? r.size.x : 0.0f);
}

Vec2 Text::PreferredSize() const {
  Font* f = ResolvedFont();
  if (!f) return Vec2(0.0f);
  // Measured at the full fontSize with no wrap width, so bestFit and the current rectangle have no
  // influence.
  const auto lines = f->WrapLines(Utf8ToUtf32(text), fontSize, 0.0f);
  return Vec2(MaxWidth(lines), BlockHeight(*f, lines.size(), fontSize, lineSpacing));
}

void Text::Populate(const UiDrawContext& ctx) {
  Font* f = ResolvedFont();
  if (!f) return;
  DrawText(ctx, *f, Utf8ToUtf32(text), TextStyle{SizeFor(ctx.rect), alignment, wrap, lineSpacing}, DrawColor(ctx.alpha));
}

}  // namespace Eng
