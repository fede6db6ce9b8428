/*
 * Checks what the renderer decides to draw, without a window or graphics backend. Tests place unit
 * boxes and sprites in a scene and read the FrameData that BuildFrame returns: opaque and
 * transparent draw lists, and the box around the shadow casters. The camera stands at the origin
 * looking along +z, so an object's z is also its depth until a test turns the camera. The last
 * tests cover screenshots and PNG writing, mainly their failure paths.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace {
using namespace Eng;

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Screen::width = 1080;
    Screen::height = 1920;
    SceneObject& c = scene.CreateObject("Main Camera");
    c.tag = "MainCamera";
    cam = &c.AddComponent<Camera>();
    // Looking along +z from the origin.
  }
  // The box is one unit wide and centred on the given point, so its bounds reach 0.5 to either
  // side.
  MeshRenderer& Put(const std::string& name, const Vec3& at, std::shared_ptr<Material> m) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<MeshRenderer>(Primitives::Box(Vec3(1.0f)), std::move(m));
  }
  // Builds a new frame on every call, so changes made since the last one show up at once.
  FrameData Frame() { return scene.Service<Renderer>().BuildFrame(*cam, 1080, 1920); }

  Scene scene;
  Camera* cam = nullptr;
};

TEST_F(RendererTest, RegistryFollowsEnableDisableAndDestroy) {
  auto mat = Material::Create(Vec4(1.0f));
  MeshRenderer& a = Put("a", Vec3(0, 0, 5), mat);
  MeshRenderer& b = Put("b", Vec3(0, 0, 6), mat);
  Renderer& r = scene.Service<Renderer>();
  EXPECT_EQ(r.registeredCount(), 2u);
  a.gameObject().SetActive(false);
  EXPECT_EQ(Frame().opaque.size(), 1u);
  a.gameObject().SetActive(true);
  b.SetEnabled(false);
  EXPECT_EQ(Frame().opaque.size(), 1u);
  b.SetEnabled(true);
  EXPECT_EQ(Frame().opaque.size(), 2u);
  // Switching off was checked through the draw list alone; destroying must also take the renderer
  // out of the registry, or it would keep a pointer to a dead component.
  scene.DestroyImmediate(a.gameObject());
  EXPECT_EQ(r.registeredCount(), 1u);
  EXPECT_EQ(Frame().opaque.size(), 1u);
}

TEST_F(RendererTest, TransparentSurfacesAreDrawnFarToNearAfterTheirQueue) {
  auto glass = Material::Create(Vec4(1, 1, 1, 0.5f), RenderMode::Transparent);
  auto late = Material::Create(Vec4(1, 1, 1, 0.5f), RenderMode::Transparent);
  late->renderQueueOffset = 1;
  // Added in an order that matches neither depth nor queue, so the expected order can only come
  // from sorting.
  Put("near", Vec3(0, 0, 3), glass);
  Put("late-far", Vec3(0, 0, 20), late);
  Put("far", Vec3(0, 0, 12), glass);
  Put("mid", Vec3(0, 0, 7), glass);
  Put("solid", Vec3(0, 0, 9), Material::Create(Vec4(1.0f)));
  FrameData f = Frame();
  ASSERT_EQ(f.opaque.size(), 1u);
  ASSERT_EQ(f.transparent.size(), 4u);
  std::vector<float> depths;
  for (const DrawItem& d : f.transparent) depths.push_back(d.depth);
  EXPECT_FLOAT_EQ(depths[0], 12.0f);
  EXPECT_FLOAT_EQ(depths[1], 7.0f);
  EXPECT_FLOAT_EQ(depths[2], 3.0f);
  EXPECT_FLOAT_EQ(depths[3], 20.0f);  // a higher queue comes last whatever its depth
}

TEST_F(RendererTest, TurningTheCameraChangesTheTransparentOrder) {
  auto glass = Material::Create(Vec4(1, 1, 1, 0.5f), RenderMode::Transparent);
  Put("left", Vec3(-5, 0, 0), glass);
  Put("right", Vec3(5, 0, 0), glass);
  cam->transform().SetEulerAngles(Vec3(0, 90, 0));  // now looking along +x
  FrameData f = Frame();
  // After the turn the right box is 5 ahead and the left one 5 behind, at depth -5. Both are still
  // listed: a position behind the camera does not remove an item here.
  ASSERT_EQ(f.transparent.size(), 2u);
  EXPECT_GT(f.transparent[0].depth, f.transparent[1].depth);
  EXPECT_NEAR(f.transparent[0].depth, 5.0f, 1e-4f);
}

TEST_F(RendererTest, SubMeshesTakeTheirSlotOrTheLastMaterial) {
  auto top = Material::Create(Vec4(1, 0, 0, 1)), side = Material::Create(Vec4(0, 0, 1, 1));
  SceneObject& o = scene.CreateObject("tile");
  auto& r = o.AddComponent<MeshRenderer>(Primitives::BevelTile(), top);
  // The tile has two sub-meshes but the renderer has one material, so the second falls back to the
  // last slot.
  FrameData one = Frame();
  ASSERT_EQ(one.opaque.size(), 2u);
  EXPECT_EQ(one.opaque[0].material, top.get());
  EXPECT_EQ(one.opaque[1].material, top.get());
  // Filling slot 1 ends the fallback. The loop below goes by sub-mesh number, so it does not
  // depend on the order of the list.
  r.SetSharedMaterial(1, side);
  FrameData two = Frame();
  ASSERT_EQ(two.opaque.size(), 2u);
  for (const DrawItem& d : two.opaque) EXPECT_EQ(d.material, d.subMesh == 0 ? top.get() : side.get());
}

TEST_F(RendererTest, AFullyFadedOrMissingOrCulledSurfaceIsNotDrawn) {
  auto faded = Material::Create(Vec4(1, 1, 1, 0.0f), RenderMode::Transparent);
  Put("faded", Vec3(0, 0, 4), faded);
  // This box and the next are opaque and in full view, so each can be left out for one reason
  // alone: no mesh, or a layer the camera does not see.
  MeshRenderer& empty = Put("no mesh", Vec3(0, 0, 4), Material::Create(Vec4(1.0f)));
  empty.mesh.reset();
  MeshRenderer& hidden = Put("other layer", Vec3(0, 0, 4), Material::Create(Vec4(1.0f)));
  hidden.gameObject().SetLayer(5);
  // Clears bit 5 and leaves the others set, so layer 5 alone is hidden.
  cam->cullingMask = ~(1u << 5);
  FrameData f = Frame();
  EXPECT_TRUE(f.opaque.empty());
  EXPECT_TRUE(f.transparent.empty());
}

TEST_F(RendererTest, MaterialGivesTheRendererItsOwnCopy) {
  auto shared = Material::Create(Vec4(1.0f));
  MeshRenderer& a = Put("a", Vec3(0, 0, 5), shared);
  MeshRenderer& b = Put("b", Vec3(0, 0, 6), shared);
  // The first call to material() gives this renderer its own copy, so the write does not reach the
  // shared one. sharedMaterial() on the same renderer then returns that copy.
  a.material().color = Vec4(1, 0, 0, 1);
  a.material().SetAlpha(0.5f);  // the same copy again
  EXPECT_EQ(shared->color, Vec4(1.0f));
  EXPECT_EQ(b.sharedMaterial(), shared.get());
  EXPECT_EQ(a.sharedMaterial()->color, Vec4(1, 0, 0, 0.5f));
}

TEST_F(RendererTest, ShadowCastersAreGatheredIntoOneBox) {
  auto mat = Material::Create(Vec4(1.0f));
  Put("a", Vec3(-2, 0, 5), mat);
  Put("b", Vec3(3, 1, 8), mat);
  MeshRenderer& sea = Put("sea", Vec3(0, -50, 0), mat);
  // Without this the box would reach down to -50.5, and the shadow map would be spread over that
  // whole height.
  sea.castShadows = false;
  FrameData f = Frame();
  ASSERT_TRUE(f.anyShadowCaster);
  // The leftmost caster's centre less half its size: -2 - 0.5 = -2.5. On the right it is 3 + 0.5 =
  // 3.5.
  EXPECT_NEAR(f.shadowCasters.min().x, -2.5f, 1e-4f);
  EXPECT_NEAR(f.shadowCasters.max().x, 3.5f, 1e-4f);
  EXPECT_NEAR(f.shadowCasters.min().y, -0.5f, 1e-4f);  // the sea is not in it
}

TEST_F(RendererTest, SpritesAreTransparentAndFadedSpritesSkipped) {
  SceneObject& o = scene.CreateObject("arrow");
  o.transform().SetPosition(Vec3(0, 0, 4));
  auto& s = o.AddComponent<SpriteRenderer>();
  s.color = Vec4(1, 1, 0, 0.5f);
  FrameData f = Frame();
  ASSERT_EQ(f.transparent.size(), 1u);
  // A sprite is given no material here; the frame supplies an unlit one that carries the sprite's
  // current colour.
  EXPECT_EQ(f.transparent[0].material->color, s.color);
  EXPECT_TRUE(f.transparent[0].material->unlit);
  s.color.a = 0.0f;
  EXPECT_TRUE(Frame().transparent.empty());
}

TEST_F(RendererTest, AScreenshotWithoutAPictureReportsFailure) {
  Log::SetQuiet(true);
  Renderer& r = scene.Service<Renderer>();
  int calls = 0;
  // Starts as true so that a false at the end must have come from the callback.
  bool result = true;
  const Vantrel::Testing::TempFolder folder;
  r.RequestScreenshot(folder / "never-written.png", [&](bool ok) {
    ++calls;
    result = ok;
  });
  // No backend was set, so there is no picture to save. The second step shows that the request is
  // dropped after one failure and not reported again.
  scene.Step(1.0f / 60.0f);
  scene.Step(1.0f / 60.0f);
  Log::SetQuiet(false);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
  EXPECT_FALSE(r.screenshotPending());
}

TEST(WritePng, RefusesBadInputAndUnwritablePaths) {
  // 4 by 4 pixels of four bytes each make 64 bytes; the ten-byte buffer below is too short for
  // that size.
  std::vector<uint8_t> px(4 * 4 * 4, 200);
  const Vantrel::Testing::TempFolder folder;
  EXPECT_FALSE(WritePng(folder / "x.png", 4, 4, std::vector<uint8_t>(10)));
  EXPECT_FALSE(WritePng(folder / "x.png", 0, 4, px));
  // The pixels and size are good here, so the refusal comes from the missing folder alone.
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 4, 4, px));
  EXPECT_TRUE(WritePng(folder / "ok.png", 4, 4, px));
}

}  // namespace
