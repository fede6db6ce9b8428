#include <gtest/gtest.h>

#include "engine/ui/VectorSprites.h"

using namespace Eng;

namespace {

float AlphaAt(const Sprite& s, int x, int yFromBottom) {
  return s.texture->GetPixel(x, s.texture->height() - 1 - yFromBottom).a;
}

TEST(VectorSpritesTest, ShapesAreFilledInsideEmptyOutsideAndSoftAtTheEdge) {
  const Sprite circle = VectorSprites::Circle(64);
  ASSERT_TRUE(circle.texture);
  EXPECT_EQ(circle.texture->width(), 64);
  EXPECT_FLOAT_EQ(AlphaAt(circle, 32, 32), 1.0f);
  EXPECT_FLOAT_EQ(AlphaAt(circle, 0, 0), 0.0f);
  // A hard-edged circle would have no partly covered pixels; a soft one has a rim of them.
  int partial = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float a = AlphaAt(circle, x, y);
      partial += a > 0.05f && a < 0.95f;
    }
  EXPECT_GT(partial, 60);

  const Sprite ring = VectorSprites::Ring(64, 8.0f);
  EXPECT_FLOAT_EQ(AlphaAt(ring, 32, 32), 0.0f);  // hollow
  EXPECT_FLOAT_EQ(AlphaAt(ring, 5, 32), 1.0f);

  const Sprite gear = VectorSprites::MakeIcon(Icon::Gear, 100);
  EXPECT_FLOAT_EQ(AlphaAt(gear, 50, 50), 0.0f);  // the axle hole
  EXPECT_FLOAT_EQ(AlphaAt(gear, 50, 25), 1.0f);

  const Sprite up = VectorSprites::Triangle(100);
  EXPECT_GT(AlphaAt(up, 50, 70), 0.9f);
  EXPECT_LT(AlphaAt(up, 15, 70), 0.1f);  // narrow at the top, so it points up
}

TEST(VectorSpritesTest, EveryIconAndFaceDrawsSomethingAndKeepsClearOfTheBorder) {
  std::vector<Sprite> all;
  for (int i = 0; i <= static_cast<int>(Icon::Home); ++i) all.push_back(VectorSprites::MakeIcon(static_cast<Icon>(i), 64));
  for (int e = 0; e <= static_cast<int>(FaceExpression::Wink); ++e)
    all.push_back(VectorSprites::Face(64, static_cast<FaceExpression>(e)));
  all.push_back(VectorSprites::HandPointer(64));
  all.push_back(VectorSprites::Star(64));
  all.push_back(VectorSprites::Arrow(64));
  for (const Sprite& s : all) {
    float covered = 0.0f, border = 0.0f;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float a = s.texture->GetPixel(x, y).a;
        covered += a;
        if (x == 0 || y == 0 || x == 63 || y == 63) border = std::max(border, a);
      }
    EXPECT_GT(covered, 64.0f * 64.0f * 0.08f) << s.name;
    EXPECT_LT(border, 0.5f) << s.name;  // an edge pixel would be cut off by filtering
  }
}

TEST(VectorSpritesTest, FacesCarryTheirOwnColours) {
  const Sprite happy = VectorSprites::Face(100, FaceExpression::Happy);
  const Vec4 cheek = happy.texture->GetPixel(50, 100 - 1 - 70);
  EXPECT_GT(cheek.r, 0.9f);
  EXPECT_GT(cheek.g, 0.7f);
  EXPECT_LT(cheek.b, 0.4f);  // yellow
  const Vec4 eye = happy.texture->GetPixel(36, 100 - 1 - 60);
  EXPECT_LT(eye.r, 0.4f);  // dark
  // The expressions differ where the mouth is.
  const Sprite sad = VectorSprites::Face(100, FaceExpression::Sad);
  int differing = 0;
  for (int y = 60; y < 90; ++y)
    for (int x = 25; x < 75; ++x) differing += glm::length(happy.texture->GetPixel(x, y) - sad.texture->GetPixel(x, y)) > 0.3f;
  EXPECT_GT(differing, 50);
}

TEST(VectorSpritesTest, ARoundedRectSlicesWithItsBorder) {
  const Sprite r = VectorSprites::RoundedRect(64, 64, 16.0f);
  EXPECT_LT(AlphaAt(r, 1, 1), 0.1f);      // the rounded corner
  EXPECT_FLOAT_EQ(AlphaAt(r, 1, 32), 1.0f);  // a straight side reaches the edge (less its 1 px)
  const float border = VectorSprites::RoundedRectBorder(16.0f);
  // Inside the border the picture is the same in every row: slicing stretches it cleanly.
  for (int y = static_cast<int>(border); y < 64 - static_cast<int>(border); ++y)
    EXPECT_FLOAT_EQ(AlphaAt(r, 2, y), AlphaAt(r, 2, 32));
}

}  // namespace
