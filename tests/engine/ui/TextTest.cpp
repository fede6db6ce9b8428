/*
 * Covers fonts on their own, then the Text component as the UI draws it. The font tests measure,
 * wrap and decode directly; most of the component tests place a widget, call Rebuild and read the
 * quads in the draw list, so a change to the text or screen shows only after another Rebuild.
 * Expected widths are mostly measured with the font itself instead of being written as fixed
 * numbers.
 */
#include <sys/stat.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "support/FifoRead.h"
#include "support/TempFolder.h"

using namespace Eng;

namespace {

std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.emplace_back(l.text.begin(), l.text.end());  // ASCII in these tests
  return out;
}

TEST(FontTest, TheShippedFontsLoadAndMeasure) {
  auto font = Font::Default();
  ASSERT_TRUE(font);
  ASSERT_TRUE(Font::Bold());
  // Descent is negative, below the baseline, so subtracting it gives the full height. The size
  // therefore means ascent to descent: 100 gives a span of about 100.
  EXPECT_NEAR(font->Ascent(100.0f) - font->Descent(100.0f), 100.0f, 0.5f);
  EXPECT_GT(font->Width(U"WWW", 40.0f), font->Width(U"iii", 40.0f));
  EXPECT_NEAR(font->Width(U"ab", 40.0f), font->Advance(U'a', 40.0f) + font->Advance(U'b', 40.0f) + font->Kerning(U'a', U'b', 40.0f), 1e-4f);
  // Width scales linearly with size, which would not hold if advances were rounded to whole
  // pixels.
  EXPECT_NEAR(font->Width(U"Level 12", 80.0f), 2.0f * font->Width(U"Level 12", 40.0f), 1e-3f);
  EXPECT_EQ(Font::FromBytes({1, 2, 3}, "junk"), nullptr);
}

// A FIFO in the content folder would keep the game from ever starting if opening the font
// waited on it.
TEST(FontTest, AFifoInPlaceOfTheFontIsRefusedWithoutWaitingOnIt) {
  Vantrel::Testing::TempFolder dir{"vantrel-font"};
  const std::string fifo = dir / "DejaVuSans.ttf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> errors;
  // The listener holds a reference to the local vector, so it must be removed before the vector
  // goes out of scope.
  const int listener = Log::AddListener([&errors](Log::Level level, const std::string& line) {
    if (level == Log::Level::Error) errors.push_back(line);
  });
  std::shared_ptr<Font> font;
  EXPECT_TRUE(Vantrel::Testing::ReturnsWithoutAWriter(fifo, [&font, &fifo] { font = Font::Load(fifo); }));
  Log::RemoveListener(listener);
  EXPECT_EQ(font, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "font: cannot read " + fifo + " (it is a FIFO, not a regular file)");
}

TEST(FontTest, WrapsAtSpacesBreaksLinesAndCutsOverlongWords) {
  auto font = Font::Default();
  ASSERT_TRUE(font);
  const float size = 40.0f;
  // The extra unit keeps rounding from pushing "tap to" onto a second line, yet leaves no room for
  // "start".
  const float fits = font->Width(U"tap to", size) + 1.0f;
  // A width of 0 turns wrapping off, leaving only newlines to break. Spaces at a wrap vanish while
  // those inside a line stay: the "tap   to    start" case keeps three and drops four. Two
  // newlines in a row keep the blank line between them.
  struct Case {
    std::u32string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {U"tap to start", fits, {"tap to", "start"}},
      {U"tap to start", 0.0f, {"tap to start"}},
      {U"one\ntwo", 0.0f, {"one", "two"}},
      {U"tap   to    start", font->Width(U"tap   to", size) + 1.0f, {"tap   to", "start"}},
      {U"", fits, {""}},
      {U"line\n\nafter", fits, {"line", "", "after"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(font->WrapLines(c.text, size, c.width)), c.lines);

  // A word wider than the line is cut, and every piece fits.
  const float narrow = font->Width(U"abc", size) + 0.5f;
  const auto pieces = font->WrapLines(U"abcdefgh", size, narrow);
  // Where the cuts fall depends on the glyph widths, so another default font could change these
  // pieces.
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"abc", "def", "gh"}));
  for (const auto& p : pieces) EXPECT_LE(p.width, narrow);
}

TEST(FontTest, DecodesUtf8AndReplacesBrokenBytes) {
  // The bytes C3 A9 give 3 * 64 + 0x29 = 0xE9, and the three bytes E2 82 AC give 0x20AC.
  EXPECT_EQ(Utf8ToUtf32("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
  EXPECT_EQ(Utf8ToUtf32("a\xC3"), U"a\uFFFD");
  // FF cannot start a sequence, so it alone is replaced and the b survives. The literal is split
  // because a hex escape would otherwise take the b as another digit.
  EXPECT_EQ(Utf8ToUtf32("\xFF" "b"), U"\uFFFDb");
}

TEST_F(UiTest, TextIsAlignedInItsRectangleAndDrawnOneQuadPerGlyph) {
  auto& o = Widget("Label");
  // On the 1080 by 1920 screen the centred rectangle spans x 540 ± 300, so 240 to 840, and y 960 ±
  // 100, so 860 to 1060, with y growing upwards. The expected positions below come from these
  // edges.
  Rt(o).Place(Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 200.0f));
  auto& text = o.AddComponent<Text>();
  text.text = "Level 3";
  text.fontSize = 60.0f;
  const float width = text.ResolvedFont()->Width(U"Level 3", 60.0f);
  struct Case {
    TextAnchor anchor;
    float left;  // where the line starts, screen x
  } cases[] = {{TextAnchor::UpperLeft, 240.0f}, {TextAnchor::MiddleCenter, 540.0f - width / 2}, {TextAnchor::LowerRight, 840.0f - width}};
  for (const auto& c : cases) {
    text.alignment = c.anchor;
    ui().Rebuild();
    const auto& quads = ui().drawList().quads;
    ASSERT_EQ(quads.size(), 6u);  // the space draws nothing
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& q : quads) {
      // Corner 0 is the lower left of a quad and corner 2 the upper right, so these give the
      // bounds of the whole line.
      lo = std::min(lo, q.corners[0].x);
      hi = std::max(hi, q.corners[2].x);
      bottom = std::min(bottom, q.corners[0].y);
      top = std::max(top, q.corners[2].y);
      EXPECT_EQ(q.texture, text.ResolvedFont()->atlas());
    }
    EXPECT_NEAR(lo, c.left, 6.0f);  // glyphs sit a little inside their advance
    EXPECT_NEAR(hi, c.left + width, 6.0f);
    EXPECT_GE(bottom, 860.0f - 0.5f);
    EXPECT_LE(top, 1060.0f + 0.5f);
  }
  text.alignment = TextAnchor::UpperCenter;
  ui().Rebuild();
  float top = -1e9f;
  for (const auto& q : ui().drawList().quads) top = std::max(top, q.corners[2].y);
  // The tolerance is wider here because the line's ascent leaves some space above the tallest
  // glyph.
  EXPECT_NEAR(top, 1060.0f, 12.0f);
}

TEST_F(UiTest, TextWrapsToItsWidthAndBestFitShrinksUntilItFits) {
  auto& o = Widget("Hint");
  Rt(o).Place(Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 60.0f));
  auto& text = o.AddComponent<Text>();
  text.text = "Push the block into the gap";
  text.fontSize = 40.0f;
  const auto lines = text.Lines();
  EXPECT_GT(lines.size(), 1u);
  for (const auto& l : lines) EXPECT_LE(l.width, 300.0f);

  // Best fit treats fontSize as the ceiling and minSize as the floor. The wrapped text is too tall
  // for the 60 high box at 40, so a smaller size has to be chosen.
  text.bestFit = true;
  text.minSize = 8.0f;
  const float fitted = text.SizeFor(Rt(o).rect());
  EXPECT_LT(fitted, 40.0f);
  EXPECT_GE(fitted, 8.0f);
  auto* f = text.ResolvedFont();
  // Wrapped again at the fitted size, since smaller glyphs can need fewer lines.
  const auto fittedLines = f->WrapLines(Utf8ToUtf32(text.text), fitted, 300.0f);
  // The block is one ascent-to-descent span plus a LineHeight for each line after the first; three
  // lines would take the span plus two line heights.
  EXPECT_LE(f->Ascent(fitted) - f->Descent(fitted) + (fittedLines.size() - 1) * f->LineHeight(fitted), 60.0f + 0.01f);

  text.text = "Hi";
  EXPECT_FLOAT_EQ(text.SizeFor(Rt(o).rect()), 40.0f);  // already fits: no change
}

TEST_F(UiTest, GlyphsAreMadeAtTheirOnScreenSize) {
  auto& o = Widget("Label");
  Rt(o).Place(Vec2(0.5f), Vec2(0.0f), Vec2(600.0f, 200.0f));
  auto& text = o.AddComponent<Text>();
  text.text = "H";
  text.fontSize = 100.0f;
  ui().Rebuild();
  const float fullHeight = ui().drawList().quads.at(0).corners[2].y - ui().drawList().quads[0].corners[0].y;
  // Half the screen in both directions, so the same label covers half as many pixels.
  SetScreen(540, 960);
  ui().Rebuild();
  const auto& q = ui().drawList().quads.at(0);
  EXPECT_NEAR(q.corners[2].y - q.corners[0].y, fullHeight / 2.0f, 1.0f);
  // The atlas rectangle covers about as many texels as the quad covers pixels.
  const float texels = (q.uv.w - q.uv.y) * static_cast<float>(q.texture->height());
  // The v extent times the atlas height gives texels. A glyph kept at its old size and merely
  // drawn smaller would show about twice as many texels as pixels.
  EXPECT_NEAR(texels, q.corners[2].y - q.corners[0].y, 1.5f);
}

}  // namespace
