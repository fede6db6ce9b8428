// Every button the player can press, on every screen that shows buttons, at every window
// shape the framing test uses, with and without the system's edges (a notch, a home
// indicator): each is at least a fingertip across (44 CSS pixels on a 360-wide phone, the same
// share of the shorter side of any window) and lies inside the safe area; the gameplay bar
// runs along the bottom edge of a tall window and along the right edge of a wide one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/ButtonBar.h"
#include "support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;

struct Shape {
  const char* name;
  int width, height;
  float safeLeft = 0.0f, safeBottom = 0.0f, safeRight = 0.0f, safeTop = 0.0f;
};
const Shape kShapes[] = {
    {"tall_9x21", 1080, 2520},
    {"phone_9x19_5", 1080, 2340},
    {"classic_9x16", 1080, 1920},
    {"tablet_3x4", 1536, 2048},
    {"landscape_16x9", 1920, 1080},
    {"notched_phone", 1080, 2340, 0.0f, 102.0f, 0.0f, 141.0f},
    {"notched_phone_on_its_side", 2340, 1080, 141.0f, 63.0f, 141.0f, 0.0f},
};

// The box the text's lines are drawn in, in screen pixels: as wide as the widest line, placed
// in its rectangle as its alignment says, and as tall as the rectangle.
Eng::Rect DrawnBox(const Eng::Text& t) {
  Eng::Rect place;
  Eng::Affine2D toScreen;
  Eng::ComputeLayout(t.gameObject(), place, toScreen);
  float widest = 0.0f;
  for (const auto& line : t.Lines()) widest = std::max(widest, line.width);
  const Eng::Rect at = t.gameObject().GetComponent<Eng::RectTransform>()->ScreenBounds();
  const float w = widest * (place.size.x > 0.0f ? at.size.x / place.size.x : 1.0f);
  const int column = static_cast<int>(t.alignment) % 3;  // left, centre, right
  const float left = column == 0 ? at.min.x : column == 1 ? at.min.x + 0.5f * (at.size.x - w) : at.max().x - w;
  return Eng::Rect{{left, at.min.y}, {w, at.size.y}};
}

class ButtonLayout : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    const Shape& s = GetParam();
    Eng::Screen::width = s.width;
    Eng::Screen::height = s.height;
    Eng::Screen::safeLeft = s.safeLeft, Eng::Screen::safeBottom = s.safeBottom;
    Eng::Screen::safeRight = s.safeRight, Eng::Screen::safeTop = s.safeTop;
    game = std::make_unique<GameHarness>();
    ASSERT_TRUE(game->built()) << game->buildError;
  }
  void TearDown() override {
    game.reset();
    Eng::Screen::width = saved_.width;
    Eng::Screen::height = saved_.height;
    Eng::Screen::safeLeft = Eng::Screen::safeBottom = Eng::Screen::safeRight = Eng::Screen::safeTop = 0.0f;
  }

  // Every button on screen now, checked; returns their names.
  std::vector<std::string> CheckButtons(const char* screen) {
    const Shape& s = GetParam();
    const float shorter = static_cast<float>(std::min(s.width, s.height));
    const float least = Vantrel::Scripts::UI::ButtonBar::kFingertipShare * shorter - 0.5f;
    std::vector<std::string> names;
    for (Eng::Button* b : game->scene().FindObjectsOfType<Eng::Button>()) {
      if (!b->gameObject().activeInHierarchy()) continue;
      const auto* rect = b->gameObject().GetComponent<Eng::RectTransform>();
      if (!rect) continue;
      const Eng::Rect r = rect->ScreenBounds();
      const std::string& name = b->gameObject().name;
      names.push_back(name);
      EXPECT_GE(std::min(r.size.x, r.size.y), least)
          << name << " on the " << screen << " is " << r.size.x << " x " << r.size.y << " px";
      EXPECT_GE(r.min.x, s.safeLeft - 0.5f) << name << " on the " << screen << " reaches past the left edge";
      EXPECT_GE(r.min.y, s.safeBottom - 0.5f) << name << " on the " << screen << " reaches past the bottom edge";
      EXPECT_LE(r.max().x, s.width - s.safeRight + 0.5f) << name << " on the " << screen << " reaches past the right";
      EXPECT_LE(r.max().y, s.height - s.safeTop + 0.5f) << name << " on the " << screen << " reaches past the top";
      CheckLabel(*b, screen);
      CheckClearOfWords(*b, screen);
    }
    return names;
  }
  // A button's label is drawn on one line that fits its place, on the button and clear of
  // the icon (a badge, such as the hint's price, sits over it on purpose).
  void CheckLabel(Eng::Button& b, const char* screen) {
    const std::string& name = b.gameObject().name;
    const Eng::Rect button = b.gameObject().GetComponent<Eng::RectTransform>()->ScreenBounds();
    Eng::Rect icon{};
    bool hasIcon = false;
    for (Eng::RectTransform* r : b.gameObject().GetComponentsInChildren<Eng::RectTransform>())
      if (r->gameObject().name == "Icon" && r->gameObject().activeInHierarchy()) {
        icon = r->ScreenBounds();
        hasIcon = true;
      }
    for (Eng::Text* t : b.gameObject().GetComponentsInChildren<Eng::Text>()) {
      if (t->gameObject().name != "Label" || !t->gameObject().activeInHierarchy() || t->text.empty()) continue;
      Eng::Rect place;
      Eng::Affine2D toScreen;
      Eng::ComputeLayout(t->gameObject(), place, toScreen);
      const auto lines = t->Lines();
      float widest = 0.0f;
      for (const auto& line : lines) widest = std::max(widest, line.width);
      const std::string what = name + "'s \"" + t->text + "\" on the " + screen;
      EXPECT_EQ(lines.size(), 1u) << what << " breaks";
      EXPECT_LE(widest, place.size.x + 0.5f) << what << " is wider than its place";
      const Eng::Rect drawn = DrawnBox(*t);
      const float left = drawn.min.x, right = drawn.max().x;
      EXPECT_GE(left, button.min.x - 0.5f) << what << " runs off the button";
      EXPECT_LE(right, button.max().x + 0.5f) << what << " runs off the button";
      if (hasIcon) EXPECT_GE(left, icon.max().x - 0.5f) << what << " runs over the icon";
    }
  }
  // No words of the button's panel (its siblings and theirs) lie under the button.
  void CheckClearOfWords(Eng::Button& b, const char* screen) {
    Eng::Transform* panel = b.gameObject().transform().parent();
    if (!panel) return;
    const Eng::Rect r = b.gameObject().GetComponent<Eng::RectTransform>()->ScreenBounds();
    for (Eng::Text* t : panel->gameObject().GetComponentsInChildren<Eng::Text>()) {
      if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
      if (t->gameObject().GetComponentInParent<Eng::Button>()) continue;  // a button's own label
      const Eng::Rect w = DrawnBox(*t);
      const bool overlap = w.min.x < r.max().x - 0.5f && r.min.x < w.max().x - 0.5f && w.min.y < r.max().y - 0.5f &&
                           r.min.y < w.max().y - 0.5f;
      EXPECT_FALSE(overlap) << "\"" << t->text << "\" lies under " << b.gameObject().name << " on the " << screen;
    }
  }
  Eng::Vec2 Centre(const std::string& name) {
    Eng::SceneObject* w = Eng::FindWidget(game->scene(), name);
    return w ? Eng::WidgetCenter(*w) : Eng::Vec2(-1.0f);
  }
  void Tap(const std::string& name) { ASSERT_TRUE(game->TapWidget(name)) << name; }

  std::unique_ptr<GameHarness> game;

 private:
  Shape saved_{"saved", Eng::Screen::width, Eng::Screen::height};
};

TEST_P(ButtonLayout, EveryButtonIsAFingertipWideAndInsideTheSafeArea) {
  const Shape& s = GetParam();
  ASSERT_TRUE(game->RunUntil([&] { return Eng::FindWidget(game->scene(), "TapToStartButton") != nullptr; }, 8.0f));
  game->Frames(2);
  std::vector<std::string> seen = CheckButtons("start screen");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "RetryButton"), seen.end());

  // The gameplay bar: along the bottom of a tall window, down the right side of a wide one,
  // and clear of the board's area the camera frames in.
  const Eng::Vec2 retry = Centre("RetryButton"), gear = Centre("SettingsButton");
  if (s.width > s.height) {
    EXPECT_GT(retry.x, 0.8f * s.width) << "retry";
    EXPECT_NEAR(retry.x, gear.x, 1.0f) << "the bar is one column";
  } else {
    EXPECT_LT(retry.y, 0.15f * s.height) << "retry";
    EXPECT_NEAR(retry.y, gear.y, 1.0f) << "the bar is one row";
  }
  const Eng::Vec4 area = game->gameData().boardArea;
  for (const Eng::Vec2& p : {retry, gear})
    EXPECT_FALSE(p.x > area.x * s.width && p.x < area.z * s.width && p.y > area.y * s.height && p.y < area.w * s.height)
        << "a bar button lies in the board's area";

  Tap("SettingsButton");
  ASSERT_NE(Eng::FindWidget(game->scene(), "MusicSwitch"), nullptr);
  seen = CheckButtons("settings panel");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "CloseButton"), seen.end());
  Tap("CloseButton");

  game->Send(Notification::LevelComplete);
  game->Frames(2);
  seen = CheckButtons("level-complete screen");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "NextButton"), seen.end());
  // The shade over the board takes every tap: the bar's buttons under it are not shown.
  for (const char* bar : {"SettingsButton", "MapButton"})
    EXPECT_EQ(std::find(seen.begin(), seen.end(), bar), seen.end()) << bar << " under the level-complete shade";
  Tap("ReplayButton");  // a replay plays at once, with no TAP TO START
  ASSERT_TRUE(game->RunUntil([&] { return game->gameData().canMove; }, 8.0f));
  EXPECT_NE(Eng::FindWidget(game->scene(), "SettingsButton"), nullptr) << "the bar is not back after a replay";

  game->Send(Notification::GameOver);
  game->Frames(2);
  seen = CheckButtons("game-over screen");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "TryAgainButton"), seen.end());
  for (const char* bar : {"SettingsButton", "MapButton"})
    EXPECT_EQ(std::find(seen.begin(), seen.end(), bar), seen.end()) << bar << " under the game-over shade";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ButtonLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
