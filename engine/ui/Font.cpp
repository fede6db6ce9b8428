/*
 * Decodes UTF-8, measures and wraps text, and rasterises glyphs on demand into an atlas texture.
 * Load reads a file and hands its bytes to FromBytes, which parses them, takes the vertical
 * metrics and creates the first atlas. Measuring adds up cached font units and scales them to the
 * requested size, without touching the atlas. Glyph looks in its own cache first, then packs and
 * draws the bitmap; when the atlas is full it is replaced, which forgets all cached glyphs and
 * raises the generation, so texture coordinates handed out earlier fit only the old texture.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

// Functions kept local to this file, so that no other module's copy of stb can clash.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

namespace Eng {

struct Font::Impl {
  // The stbtt_fontinfo below points into this buffer, so it must stay unchanged for as long as the
  // font is used.
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  // Font-unit metrics by code point; text is laid out every frame, so look-ups add up.
  mutable std::unordered_map<char32_t, int> advances;
  // Mutable, like the advances, because the const measuring calls fill it on a miss.
  mutable std::unordered_map<uint64_t, int> kerning;
  float UnitScale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
  int AdvanceUnits(char32_t c) const {
    auto it = advances.find(c);
    if (it != advances.end()) return it->second;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &lsb);
    advances.emplace(c, advance);
    return advance;
  }
  int KernUnits(char32_t a, char32_t b) const {
    // The first character takes the high 32 bits, so order counts: 'A' then 'V' gives
    // 0x0000004100000056, a different key from 'V' then 'A'.
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = kerning.find(key);
    if (it != kerning.end()) return it->second;
    const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
    kerning.emplace(key, k);
    return k;
  }
};

namespace {
constexpr int kFirstAtlas = 512;
constexpr int kLargestAtlas = 4096;
}  // namespace

std::u32string Utf8ToUtf32(const std::string& s) {
  // Bad bytes become U+FFFD one by one instead of swallowing what follows.
  std::u32string out;
  out.reserve(s.size());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    // The lead byte's top bits give the number of continuation bytes, each adding six bits. E2 82
    // AC starts with 0x2, becomes 0x82, then 0x20AC, the euro sign.
    if ((c >> 5) == 0x6) { extra = 1; cp = c & 0x1F; }
    else if ((c >> 4) == 0xE) { extra = 2; cp = c & 0x0F; }
    else if ((c >> 3) == 0x1E) { extra = 3; cp = c & 0x07; }
    else { out.push_back(U'\uFFFD'); ++i; continue; }
    // A sequence cut off by the end of the string fails here, before its missing bytes are read.
    bool ok = i + static_cast<size_t>(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char b = static_cast<unsigned char>(s[i + k]);
      if ((b >> 6) != 0x2) ok = false;
      else cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only the lead byte is consumed, so the next one is examined afresh: E2 41 decodes to
      // U+FFFD and 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + static_cast<size_t>(extra);
  }
  return out;
}

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, const std::string& name) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  // Empty data takes the same error path as an unrecognised file, without stb reading from the
  // buffer.
  const int offset = impl->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    Log::Error("font: " + name + " is not a TrueType font");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::move(impl);
  font->name_ = name;
  font->NewAtlas(kFirstAtlas);
  return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  // The same read as every file the game takes in: a regular file only, opened so that it
  // cannot block, and bounded.
  std::string bytes;
  const ReadResult read = Storage::ReadFile(path, bytes, kMaxBytes);
  if (!read) {
    Log::Error("font: cannot read " + path + (read.reason.empty() ? "" : " (" + read.reason + ")"));
    return nullptr;
  }
  return FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
}

std::string Font::ContentPath(const std::string& relative) {
  namespace fs = std::filesystem;
  if (!contentFolder.empty()) return contentFolder + "/" + relative;
  std::error_code ec;
  // The error_code overload makes a failed query count as "not there" instead of throwing.
  if (fs::exists(fs::path("content") / relative, ec)) return "content/" + relative;
  return std::string(VANTREL_SOURCE_DIR) + "/content/" + relative;
}

std::shared_ptr<Font> Font::Default() {
  // Runs once: contentFolder has to be set before the first call, and a failed load stays null
  // without another try.
  static std::shared_ptr<Font> font = Load(ContentPath("fonts/DejaVuSans.ttf"));
  return font;
}

std::shared_ptr<Font> Font::Bold() {
  static std::shared_ptr<Font> font = Load(ContentPath("fonts/DejaVuSans-Bold.ttf"));
  return font ? font : Default();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

float Font::Ascent(float size) const { return impl_->ascent * impl_->UnitScale(size); }
float Font::Descent(float size) const { return impl_->descent * impl_->UnitScale(size); }
float Font::LineHeight(float size) const {
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->UnitScale(size);
}

float Font::Advance(char32_t c, float size) const { return impl_->AdvanceUnits(c) * impl_->UnitScale(size); }

float Font::Kerning(char32_t a, char32_t b, float size) const {
  return impl_->KernUnits(a, b) * impl_->UnitScale(size);
}

float Font::Width(const std::u32string& text, float size) const {
  // Whole font units are summed and scaled once, so rounding does not build up from letter to
  // letter.
  int units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    units += impl_->AdvanceUnits(text[i]);
    if (i + 1 < text.size()) units += impl_->KernUnits(text[i], text[i + 1]);
  }
  return units * impl_->UnitScale(size);
}

std::vector<TextLine> Font::WrapLines(const std::u32string& text, float size, float maxWidth) const {
  std::vector<TextLine> lines;
  size_t start = 0;
  // One pass per paragraph; empty text or a trailing '\n' still produces an empty last line.
  while (true) {
    const size_t nl = text.find(U'\n', start);
    const std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    if (maxWidth <= 0.0f) {
      lines.push_back({para, Width(para, size)});
    } else {
      // Greedy: words are added while they fit, with the spaces between them as written;
      // the spaces at a break are dropped.
      std::u32string line;
      size_t i = 0;
      bool any = false;
      while (i < para.size()) {
        size_t w = i;
        while (w < para.size() && para[w] == U' ') ++w;
        size_t j = w;
        while (j < para.size() && para[j] != U' ') ++j;
        const std::u32string spaces = para.substr(i, w - i);
        const std::u32string word = para.substr(w, j - w);
        const std::u32string candidate = line + spaces + word;
        // An empty line takes a word of whatever width, and the cutting loop below deals with the
        // excess. If five equal letters fit, "ab cd ef" becomes "ab cd" and "ef".
        if (line.empty() || Width(candidate, size) <= maxWidth) {
          line = line.empty() && any ? word : candidate;
        } else {
          lines.push_back({line, Width(line, size)});
          any = true;
          line = word;
        }
        // A word too long for a line on its own is cut between letters.
        while (Width(line, size) > maxWidth && line.size() > 1) {
          // At least one letter is taken even if it is wider than maxWidth, so each pass shortens
          // the line and the loop ends. The remainder stays open for the words that follow.
          size_t k = 1;
          while (k < line.size() && Width(line.substr(0, k + 1), size) <= maxWidth) ++k;
          lines.push_back({line.substr(0, k), Width(line.substr(0, k), size)});
          any = true;
          line = line.substr(k);
        }
        i = j;
      }
      // A blank paragraph keeps its line, while the empty rest left by trailing spaces after a
      // break adds none.
      if (!line.empty() || !any) lines.push_back({line, Width(line, size)});
    }
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines;
}

void Font::NewAtlas(int size) {
  atlas_ = std::make_shared<Texture>(size, size);
  atlas_->name = name_ + " atlas";
  auto& px = atlas_->pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;  // white, coverage in alpha
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++generation_;
}

// Fills shelves from left to right, each as high as its tallest glyph, with a one-pixel gap
// between neighbours. In a fresh atlas a 20 x 30 glyph lands at (1, 1) and the next one at x = 22.
bool Font::Pack(int w, int h, int& x, int& y) {
  const int size = atlas_->width();
  if (w + 1 > size || h + 1 > size) return false;
  if (shelfX_ + w + 1 > size) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > size) return false;
  x = shelfX_ + 1;
  y = shelfY_ + 1;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

GlyphImage Font::Glyph(char32_t c, int pixelHeight) {
  // The upper limit also keeps the height within the key's low 16 bits: 'A' at 32 pixels is
  // 0x410020.
  pixelHeight = std::clamp(pixelHeight, 1, 1024);
  const uint64_t key = (static_cast<uint64_t>(c) << 16) | static_cast<uint64_t>(pixelHeight);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const float scale = impl_->UnitScale(static_cast<float>(pixelHeight));
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
  GlyphImage g;
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    int px = 0, py = 0;
    if (!Pack(w, h, px, py)) {
      // Full: start a fresh, larger atlas (the same size once at the largest). Quads
      // already made this frame keep the old texture alive until they are drawn.
      const int next = std::min(kLargestAtlas, atlas_->width() * 2);
      NewAtlas(next);
      if (!Pack(w, h, px, py)) return g;  // larger than the largest atlas: not drawn
    }
    std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(c));
    auto& pixels = atlas_->pixels();
    // Read only after packing, since a replaced atlas may have another width and the pixel index
    // and uv depend on it.
    const int aw = atlas_->width();
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        pixels[(static_cast<size_t>(py + row) * aw + (px + col)) * 4 + 3] = bitmap[static_cast<size_t>(row) * w + col];
    atlas_->MarkChanged();
    const float inv = 1.0f / static_cast<float>(aw);
    g.uv = Vec4(px * inv, py * inv, (px + w) * inv, (py + h) * inv);
    // stb's box has y pointing down, so its bottom edge is negated: a descender with y1 = 5 starts
    // 5 pixels below the baseline.
    g.offset = Vec2(static_cast<float>(x0), static_cast<float>(-y1));
    g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    g.empty = false;
  }
  // Stored last because NewAtlas clears this map; empty glyphs are kept too and take no atlas
  // room.
  glyphs_[key] = g;
  return g;
}

}  // namespace Eng
