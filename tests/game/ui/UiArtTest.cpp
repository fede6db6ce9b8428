// The screens' pictures are made once and painted at their first use, the same picture
// every time.
#include <gtest/gtest.h>

#include "game/ui/UiArt.h"

using namespace Vantrel::Scripts::UI;

TEST(UiArt, APictureIsPaintedAtItsFirstUseAndSharedAfter) {
  const Eng::Sprite circle = Art::Circle();
  ASSERT_TRUE(circle.texture);
  EXPECT_FALSE(circle.texture->made()) << "painted before anything drew or read it";
  const int n = circle.texture->width();
  // A white disc on a clear ground (rows from the top; the disc is round either way).
  EXPECT_EQ(circle.texture->GetPixel(n / 2, n / 2), Eng::Vec4(1.0f));
  EXPECT_EQ(circle.texture->GetPixel(0, 0).a, 0.0f);
  EXPECT_TRUE(circle.texture->made());
  EXPECT_EQ(Art::Circle().texture, circle.texture) << "a second call paints it again";

  // The same pixels as the painter gives directly.
  Art::Painter p(n);
  p.Disc({0.5f, 0.5f}, 0.48f, Art::Palette::White);
  std::vector<uint8_t> direct;
  p.WriteRgba(direct);
  EXPECT_EQ(circle.texture->pixels(), direct);
}
