/*
 * Gives UI tests a canvas to hang widgets on and short ways to build them: Widget makes an object
 * with a RectTransform, and Box places one and adds an Image.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

// A scene with one canvas on a screen of a chosen size (the phone's by default).
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    SetScreen(1080, 1920);
    canvasObject = &scene.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Eng::Canvas>();
  }
  // The screen size is static and outlives the test, so it is put back for whatever runs next in
  // the process.
  void TearDown() override { SetScreen(1080, 1920); }
  static void SetScreen(int w, int h) {
    Eng::Screen::width = w;
    Eng::Screen::height = h;
  }

  Eng::SceneObject& Widget(const std::string& name, Eng::SceneObject* parent = nullptr) {
    // Without a parent the widget goes directly under the canvas.
    auto& o = scene.CreateObject(name, &(parent ? parent : canvasObject)->transform());
    o.AddComponent<Eng::RectTransform>();
    return o;
  }
  // The object must have a RectTransform, as those from Widget do: the pointer is dereferenced
  // unchecked.
  Eng::RectTransform& Rt(Eng::SceneObject& o) { return *o.GetComponent<Eng::RectTransform>(); }
  Eng::Image& Box(const std::string& name, const Eng::Vec2& anchor, const Eng::Vec2& pos, const Eng::Vec2& size,
                  Eng::SceneObject* parent = nullptr) {
    auto& o = Widget(name, parent);
    Rt(o).Place(anchor, pos, size);
    return o.AddComponent<Eng::Image>();
  }
  Eng::UiSystem& ui() { return Eng::UiSystem::Of(scene); }

  Eng::Scene scene;
  Eng::SceneObject* canvasObject = nullptr;
  Eng::Canvas* canvas = nullptr;
};

inline void ExpectNear(const Eng::Vec2& a, const Eng::Vec2& b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
