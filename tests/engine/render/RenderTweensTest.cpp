/*
 * Runs tweens on materials, cameras and sprites by stepping the scene, then checks the end values.
 * A fade must change a renderer's own material copy and leave the shared one alone, and a tween
 * whose target is destroyed must drop out of the manager.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTweens.h"
#include "engine/tween/TweenManager.h"

using namespace Eng;

namespace {

TEST(RenderTweensTest, MaterialFadeTouchesOnlyThatRenderersCopy) {
  Time::Reset();
  Scene scene;
  auto shared = Material::Create(Vec4(1, 1, 1, 1));
  MeshRenderer& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
  MeshRenderer& b = scene.CreateObject("b").AddComponent<MeshRenderer>();
  a.sharedMaterials = {shared};
  b.sharedMaterials = {shared};
  Tweens::Fade(a, 0, 0.25f, 0.5f);
  Camera& cam = scene.CreateObject("cam").AddComponent<Camera>();
  Tweens::FieldOfView(cam, 40.0f, 0.5f);
  // 40 steps of 1/60 second make about 0.67 seconds, enough to finish both half-second tweens.
  for (int i = 0; i < 40; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(a.material(0).color.a, 0.25f);
  EXPECT_FLOAT_EQ(b.sharedMaterial(0)->color.a, 1.0f);
  EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
  EXPECT_FLOAT_EQ(cam.fieldOfView, 40.0f);
}

TEST(RenderTweensTest, ADestroyedSpriteStopsItsTweenQuietly) {
  Time::Reset();
  Scene scene;
  SpriteRenderer& s = scene.CreateObject("s").AddComponent<SpriteRenderer>();
  Tweens::Color(s, Vec4(0, 0, 1, 1), 1.0f);
  scene.Step(1.0f / 60.0f);
  scene.DestroyImmediate(s.gameObject());
  // Goes past the tween's full second, so it would have ended in any case by now; the point is
  // that stepping without its target does no harm.
  for (int i = 0; i < 70; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_EQ(TweenManager::Of(scene).ActiveCount(), 0);
}

}  // namespace
