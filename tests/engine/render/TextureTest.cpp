// A texture given the way to make its pixels makes them once, at the first read or write.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"

using namespace Eng;

TEST(Texture, PixelsGivenAsAWayToMakeThemAreMadeOnceAtTheFirstUse) {
  int made = 0;
  Texture tex(2, 1, [&made](std::vector<uint8_t>& out) {
    ++made;
    ASSERT_EQ(out.size(), 8u);  // RGBA8, every pixel
    out[0] = 255;               // the left pixel red, opaque
    out[3] = 255;
  });
  EXPECT_EQ(made, 0) << "made before anything asked for them";
  EXPECT_FALSE(tex.made());
  EXPECT_EQ(tex.GetPixel(0, 0), Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(tex.GetPixel(1, 0), Vec4(0.0f));
  tex.SetPixel(1, 0, Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(tex.pixels()[6], 255);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(tex.made());

  // A write first: the made pixels lie under it.
  Texture drawnOn(1, 1, [](std::vector<uint8_t>& out) { out = {10, 20, 30, 40}; });
  drawnOn.SetPixel(0, 0, Vec4(1.0f));
  EXPECT_EQ(drawnOn.pixels(), (std::vector<uint8_t>{255, 255, 255, 255}));
}
