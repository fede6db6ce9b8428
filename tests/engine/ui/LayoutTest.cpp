/*
 * Checks where widgets land on the screen, in what order they are drawn and which of them a
 * pointer hits. The tests build small trees under the fixture's canvas, then either ask a
 * RectTransform for its screen pixels or rebuild the UI and read the draw list. Screen y grows
 * upwards from the bottom edge. Changes to a widget are followed by a Rebuild before the quads are
 * read, because the list holds what the last build produced.
 */
#include <cmath>

#include "UiFixture.h"

using namespace Eng;

namespace {

// The expected scales are ratios to a 1080 x 1920 reference: match 0 takes the width's, match 1
// the height's. Between them the blend is geometric, not linear: 2160 x 1920 has ratios 2 and 1,
// and a match of 0.5 gives sqrt(2), not 1.5.
TEST_F(UiTest, CanvasScaleFitsTheWidthTheHeightOrABlend) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1080, 1920, 0.0f, 1.0f}, {540, 960, 0.0f, 0.5f},  {1080, 2400, 0.0f, 1.0f},
      {1080, 2400, 1.0f, 1.25f}, {2160, 1920, 0.5f, std::sqrt(2.0f)}, {720, 1280, 1.0f, 2.0f / 3.0f},
  };
  for (const auto& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactorFor(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
  // Fitting inside takes the smaller ratio: the width on a tall phone, the height on a
  // tablet or a landscape window, whatever the match.
  canvas->fitInside = true;
  // Each match here favours the ratio that must lose. 1536 x 2048 has ratios 1.42 and 1.07, and
  // match 0 alone would pick 1.42, but fitting inside gives 1.07.
  const Case inside[] = {{1080, 2520, 1.0f, 1.0f}, {1536, 2048, 0.0f, 2048.0f / 1920.0f}, {1920, 1080, 0.0f, 0.5625f}};
  for (const auto& c : inside) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactorFor(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h << " inside";
  }
}

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceRectanglesOnTwoScreens) {
  auto& topRight = Widget("TopRight");
  // Place uses the anchor as the pivot too, so the offset runs from corner to corner: the upper
  // right lands at (1080 - 20, 1920 - 40) = (1060, 1880), and the size reaches back to (860,
  // 1780).
  Rt(topRight).Place(Vec2(1.0f, 1.0f), Vec2(-20.0f, -40.0f), Vec2(200.0f, 100.0f));
  auto& bar = Widget("BottomBar");
  Rt(bar).anchorMin = Vec2(0.0f, 0.0f);
  Rt(bar).anchorMax = Vec2(1.0f, 0.0f);
  Rt(bar).pivot = Vec2(0.5f, 0.0f);
  Rt(bar).anchoredPosition = Vec2(0.0f, 30.0f);
  // With the anchors apart, sizeDelta is added to the span between them: 1080 - 100 = 980 wide,
  // from 50 to 1030. Vertically the anchors coincide, so 150 is the height itself.
  Rt(bar).sizeDelta = Vec2(-100.0f, 150.0f);  // 50 in from each side
  auto& panel = Widget("Panel");
  // The first pair is the margin at the left and bottom, the second at the right and top: (100,
  // 200) to (1080 - 100, 1920 - 300) = (980, 1620).
  Rt(panel).Stretch(Vec2(100.0f, 200.0f), Vec2(100.0f, 300.0f));
  auto& inPanel = Widget("InPanel", &panel);
  Rt(inPanel).Place(Vec2(0.0f, 0.0f), Vec2(10.0f, 10.0f), Vec2(50.0f, 50.0f));

  struct Expect {
    SceneObject* object;
    Vec2 min, max;  // screen pixels
  };
  // The phone itself, then a half-size window (scale 0.5), then a taller phone (width fits,
  // the extra 480 pixels go to the height).
  struct Screen {
    int w, h;
    std::vector<Expect> expect;
  } screens[] = {
      {1080, 1920, {{&topRight, {860, 1780}, {1060, 1880}}, {&bar, {50, 30}, {1030, 180}}, {&panel, {100, 200}, {980, 1620}}, {&inPanel, {110, 210}, {160, 260}}}},
      {540, 960, {{&topRight, {430, 890}, {530, 940}}, {&bar, {25, 15}, {515, 90}}, {&panel, {50, 100}, {490, 810}}, {&inPanel, {55, 105}, {80, 130}}}},
      {1080, 2400, {{&topRight, {860, 2260}, {1060, 2360}}, {&bar, {50, 30}, {1030, 180}}, {&panel, {100, 200}, {980, 2100}}, {&inPanel, {110, 210}, {160, 260}}}},
  };
  for (const auto& s : screens) {
    // The same widgets are kept across the screens, so the bounds must follow the current screen
    // size and not the one the widgets were created on.
    SetScreen(s.w, s.h);
    for (const auto& e : s.expect) {
      SCOPED_TRACE(e.object->name + " on " + std::to_string(s.w) + "x" + std::to_string(s.h));
      const Rect r = Rt(*e.object).ScreenBounds();
      ExpectNear(r.min, e.min);
      ExpectNear(r.max(), e.max);
    }
  }
}

TEST_F(UiTest, ParentScaleAndTurnCarryToChildren) {
  auto& parent = Widget("Parent");
  Rt(parent).Place(Vec2(0.5f), Vec2(0.0f), Vec2(400.0f, 200.0f));
  parent.transform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
  auto& child = Widget("Child", &parent);
  Rt(child).Place(Vec2(1.0f, 0.5f), Vec2(0.0f), Vec2(20.0f, 20.0f));
  // Place left the pivot on the right edge, which would put the child's centre 10 units, or 20
  // pixels after the doubling, short of the parent's edge.
  Rt(child).pivot = Vec2(0.5f);
  // The right edge of a 400-wide parent doubled: 400 to the right of the centre.
  ExpectNear(WidgetCenter(child), Vec2(540.0f + 400.0f, 960.0f));

  parent.transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));  // a quarter turn, counter-clockwise
  ExpectNear(WidgetCenter(child), Vec2(540.0f, 960.0f + 400.0f));
  // The bounds are the upright box around the turned rectangle: 800 x 400 after scaling becomes
  // 400 x 800.
  const Rect b = Rt(parent).ScreenBounds();
  ExpectNear(b.size, Vec2(400.0f, 800.0f));
  // The child is 40 pixels square after the doubling and now centred on (540, 1360), so a point 15
  // off on both axes is inside. Its place before the turn no longer counts.
  EXPECT_TRUE(Rt(child).ContainsScreenPoint(Vec2(555.0f, 1375.0f)));
  EXPECT_FALSE(Rt(child).ContainsScreenPoint(Vec2(940.0f, 960.0f)));
}

TEST_F(UiTest, DrawOrderFollowsTheHierarchyAndCanvasesTheirSortingOrder) {
  auto& back = Box("Back", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f));
  back.color = Vec4(1, 0, 0, 1);
  auto& front = Box("Front", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f));
  front.color = Vec4(0, 1, 0, 1);
  // Made after Front but parented to Back, so it tells a walk of the tree from plain creation
  // order: Back, InBack, Front.
  auto& inBack = Box("InBack", Vec2(0.5f), Vec2(0.0f), Vec2(50.0f), &back.gameObject());
  inBack.color = Vec4(0, 0, 1, 1);

  auto& overlayObject = scene.CreateObject("Overlay");
  overlayObject.AddComponent<Canvas>().sortingOrder = 5;
  auto& top = Box("Top", Vec2(0.5f), Vec2(0.0f), Vec2(10.0f), &overlayObject);
  top.color = Vec4(1, 1, 0, 1);
  canvas->sortingOrder = 0;

  ui().Rebuild();
  const auto& quads = ui().drawList().quads;
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0].color, back.color);
  EXPECT_EQ(quads[1].color, inBack.color);
  EXPECT_EQ(quads[2].color, front.color);
  EXPECT_EQ(quads[3].color, top.color);
  // The topmost widget under the point is the one drawn last.
  EXPECT_EQ(ui().Raycast(Vec2(540.0f, 960.0f)), &top.gameObject());
  // 40 pixels to the right is past Top (5 either way) and InBack (25), but within both Front and
  // Back (50). Front wins because it is drawn later.
  EXPECT_EQ(ui().Raycast(Vec2(540.0f + 40.0f, 960.0f)), &front.gameObject());
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDownTheTree) {
  auto& outer = Widget("Outer");
  Rt(outer).Stretch();
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  auto& inner = Widget("Inner", &outer);
  Rt(inner).Stretch();
  auto& innerGroup = inner.AddComponent<CanvasGroup>();
  innerGroup.alpha = 0.4f;
  auto& image = Box("Image", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f), &inner);
  image.color = Vec4(1.0f, 1.0f, 1.0f, 0.5f);
  auto& sibling = Box("Sibling", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f), &outer);

  ui().Rebuild();
  ASSERT_EQ(ui().drawList().quads.size(), 2u);
  // Both groups and the image's own alpha multiply: 0.5 * 0.4 * 0.5 = 0.1. The sibling sits
  // outside the inner group and gets only the outer 0.5.
  EXPECT_FLOAT_EQ(ui().drawList().quads[0].color.a, 0.5f * 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(ui().drawList().quads[1].color.a, 0.5f);
  (void)sibling;

  innerGroup.SetEnabled(false);  // a disabled group does nothing
  ui().Rebuild();
  EXPECT_FLOAT_EQ(ui().drawList().quads[0].color.a, 0.25f);

  innerGroup.SetEnabled(true);
  innerGroup.alpha = 0.0f;  // fully faded: nothing to draw
  ui().Rebuild();
  // The quad that remains is the sibling's: a faded group drops its own subtree and nothing beside
  // it.
  EXPECT_EQ(ui().drawList().quads.size(), 1u);
}

TEST_F(UiTest, InactiveObjectsAndDisabledGraphicsNeitherDrawNorCatchPointers) {
  auto& parent = Widget("Parent");
  Rt(parent).Stretch();
  auto& image = Box("Image", Vec2(0.5f), Vec2(0.0f), Vec2(200.0f), &parent);
  const Vec2 centre(540.0f, 960.0f);
  ui().Rebuild();
  EXPECT_EQ(ui().drawList().quads.size(), 1u);
  EXPECT_EQ(ui().Raycast(centre), &image.gameObject());

  parent.SetActive(false);
  ui().Rebuild();
  EXPECT_TRUE(ui().drawList().quads.empty());
  EXPECT_EQ(ui().Raycast(centre), nullptr);
  // Tap returns whether a widget took it, so a tap on an inactive tree reports false.
  EXPECT_FALSE(ui().Tap(centre));

  parent.SetActive(true);
  image.SetEnabled(false);
  // Asked without a Rebuild in between: the hit test must go by the component's present state and
  // not by the quads last drawn.
  EXPECT_EQ(ui().Raycast(centre), nullptr);

  image.SetEnabled(true);
  image.raycastTarget = false;  // drawn, but pointers go through
  ui().Rebuild();
  EXPECT_EQ(ui().drawList().quads.size(), 1u);
  EXPECT_EQ(ui().Raycast(centre), nullptr);

  // Turned back on first, so that the disabled canvas is the one reason left for the ray to miss.
  image.raycastTarget = true;
  canvasObject->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(ui().Raycast(centre), nullptr);
}

TEST_F(UiTest, SlicedImagesKeepTheirBordersAndFilledOnesDrawAPart) {
  auto tex = std::make_shared<Texture>(30, 30);
  auto& image = Box("Panel", Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 100.0f));
  image.sprite.texture = tex;
  image.type = Image::Type::Sliced;
  // 10 on each side cuts the 30 x 30 texture into a 3 x 3 grid of equal cells, hence nine quads.
  // Quad 0 is the lower left corner and quad 4 the centre, 300 - 2 * 10 = 280 wide.
  image.sliceBorder = Vec4(10.0f);
  ui().Rebuild();
  const auto& q = ui().drawList().quads;
  ASSERT_EQ(q.size(), 9u);
  // Corner piece: 10 x 10 pixels, a third of the texture.
  EXPECT_NEAR(q[0].corners[2].x - q[0].corners[0].x, 10.0f, 1e-3f);
  EXPECT_NEAR(q[0].corners[2].y - q[0].corners[0].y, 10.0f, 1e-3f);
  EXPECT_NEAR(q[0].uv.x, 0.0f, 1e-6f);
  EXPECT_NEAR(q[0].uv.z, 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(q[0].uv.w, 1.0f, 1e-6f);  // the bottom row samples the texture's bottom
  // Centre piece stretches.
  EXPECT_NEAR(q[4].corners[2].x - q[4].corners[0].x, 280.0f, 1e-3f);

  // Smaller than its borders: they shrink together instead of overlapping.
  Rt(image.gameObject()).sizeDelta = Vec2(10.0f, 100.0f);
  ui().Rebuild();
  // Two borders of 10 do not fit a width of 10, so both are halved to 5 and nothing is left for
  // the centre column.
  for (const auto& quad : ui().drawList().quads) EXPECT_LE(quad.corners[2].x - quad.corners[0].x, 5.0f + 1e-3f);

  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Horizontal;
  image.fillAmount = 0.25f;
  Rt(image.gameObject()).sizeDelta = Vec2(400.0f, 100.0f);
  ui().Rebuild();
  ASSERT_EQ(ui().drawList().quads.size(), 1u);
  const auto& f = ui().drawList().quads[0];
  // 400 wide about x = 540 starts at 340, and a quarter of it ends at 440. The texture is cut at
  // the same share, u = 0.25, so the picture is cropped and not squeezed.
  EXPECT_NEAR(f.corners[0].x, 340.0f, 1e-3f);
  EXPECT_NEAR(f.corners[1].x, 440.0f, 1e-3f);
  EXPECT_NEAR(f.uv.z, 0.25f, 1e-6f);
  image.fillAmount = 0.0f;
  ui().Rebuild();
  EXPECT_TRUE(ui().drawList().quads.empty());
}

}  // namespace
