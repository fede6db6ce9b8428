/*
 * Runs tweens on one panel by stepping the scene at 60 frames a second, first to their end values
 * and then past the destruction of their target.
 */
#include "UiFixture.h"
#include "engine/ui/UiTweens.h"

using namespace Eng;

namespace {

TEST_F(UiTest, WidgetTweensReachTheirEndValuesAndStopWithTheirObject) {
  auto& panel = Widget("Panel");
  auto& group = panel.AddComponent<CanvasGroup>();
  auto& image = panel.AddComponent<Image>();
  auto& rect = Rt(panel);

  Tweens::Fade(group, 0.0f, 0.5f).SetEase(Ease::Linear);
  Tweens::Color(image, Vec4(1.0f, 0.0f, 0.0f, 0.5f), 0.5f);
  Tweens::AnchorPos(rect, Vec2(0.0f, -300.0f), 0.5f);
  Tweens::SizeDelta(rect, Vec2(200.0f, 50.0f), 0.5f);
  Tweens::UiScale(rect, 1.5f, 0.5f);
  // 15 steps make 0.25 s, half of the fade, so alpha must lie strictly between its ends. The 20
  // below bring it to 0.58 s, past the 0.5 s duration.
  for (int i = 0; i < 15; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_GT(group.alpha, 0.0f);
  EXPECT_LT(group.alpha, 1.0f);
  for (int i = 0; i < 20; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_EQ(image.color, Vec4(1.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_EQ(rect.anchoredPosition, Vec2(0.0f, -300.0f));
  EXPECT_EQ(rect.sizeDelta, Vec2(200.0f, 50.0f));
  EXPECT_EQ(panel.transform().localScale(), Vec3(1.5f, 1.5f, 1.0f));
  // The faded group draws nothing now.
  EXPECT_TRUE(ui().drawList().quads.empty());

  Tweens::Fade(image, 0.0f, 1.0f);
  EXPECT_TRUE(TweenManager::Of(scene).IsTweening(&image));
  // Destroyed while its one-second fade has barely begun, so the tween cannot have ended by
  // running out.
  scene.Destroy(panel);
  scene.Step(1.0f / 60.0f);
  scene.Step(1.0f / 60.0f);  // the tween notices and ends quietly
  EXPECT_EQ(TweenManager::Of(scene).ActiveCount(), 0);
}

}  // namespace
