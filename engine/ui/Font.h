#pragma once
// A TrueType font (stb_truetype) with a glyph atlas. Sizes are the height from the lowest
// descender to the highest ascender, in whatever unit the caller measures in; glyphs are
// rasterised at whole pixel heights into one shared atlas texture, which starts again
// (bigger, if it has to) when it fills up.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace Eng {

struct GlyphImage {
  Vec4 uv{0.0f};        // u0, v0 (top), u1, v1 (bottom) in the atlas
  Vec2 offset{0.0f};    // from the pen on the baseline to the bitmap's bottom-left, pixels (y up)
  Vec2 size{0.0f};      // bitmap size, pixels
  bool empty = true;    // a space: nothing to draw
};

struct TextLine {
  std::u32string text;
  float width = 0.0f;
};

class Font {
 public:
  // Loads a .ttf file; null (and an error line) when it cannot.
  static std::shared_ptr<Font> Load(const std::string& path);
  // Far beyond any font file (the shipped ones are under 1 MiB).
  static constexpr size_t kMaxBytes = size_t{32} << 20;
  static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, const std::string& name);
  // The game's two faces (DejaVu Sans and DejaVu Sans Bold from content/fonts), loaded once.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> Bold();
  // Where content/ is looked for: this folder if set, else ./content, else the source tree's.
  static inline std::string contentFolder;
  static std::string ContentPath(const std::string& relative);

  ~Font();
  const std::string& name() const { return name_; }

  // Metrics for a size (all in the size's unit, y up).
  float Ascent(float size) const;
  float Descent(float size) const;  // negative
  float LineHeight(float size) const;  // ascent - descent + line gap
  float Advance(char32_t c, float size) const;
  float Kerning(char32_t a, char32_t b, float size) const;
  float Width(const std::u32string& text, float size) const;

  // Splits into lines at '\n' and, when maxWidth > 0, at spaces so that no line is wider
  // (a single word wider than that is cut between letters).
  std::vector<TextLine> WrapLines(const std::u32string& text, float size, float maxWidth) const;

  // The glyph at a whole pixel height, rasterised into the atlas on first use.
  GlyphImage Glyph(char32_t c, int pixelHeight);
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  int atlasGeneration() const { return generation_; }

 private:
  Font() = default;
  bool Pack(int w, int h, int& x, int& y);
  void NewAtlas(int size);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::shared_ptr<Texture> atlas_;
  int generation_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::unordered_map<uint64_t, GlyphImage> glyphs_;
};

std::u32string Utf8ToUtf32(const std::string& text);

}  // namespace Eng
