// The shadow map kept between frames: what the cache asks to draw again, and (in a real
// window under Xvfb) that the drawn shadow follows a caster that moves, appears and goes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlesRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowCache.h"

namespace {
using namespace Eng;

const Vec3 kDown = glm::normalize(Vec3(0.2f, -1.0f, 0.1f));

struct Piece {
  std::shared_ptr<Mesh> mesh;
  Mat4 model;
};

// Six slabs in a row under a slanted light, with the cache that keeps their shadows.
struct Board {
  Board() : cache(1024) {
    for (int i = 0; i < 6; ++i)
      pieces.push_back({Primitives::Box(Vec3(0.9f, 0.3f, 0.9f)), Math::TRS(Vec3(i * 1.0f, 0, 0), Quat(1, 0, 0, 0), Vec3(1))});
    board = MeshBounds::FromMinMax(Vec3(-1, -1, -1), Vec3(6, 1, 1));
    light = cache.LightMatrix(kDown, board);
  }
  std::vector<ShadowCache::Caster> Casters() const {
    std::vector<ShadowCache::Caster> out;
    for (const Piece& p : pieces) out.push_back(cache.MakeCaster(*p.mesh, 0, p.model, light));
    return out;
  }
  ShadowCache::Caster Of(int i) const { return cache.MakeCaster(*pieces[i].mesh, 0, pieces[i].model, light); }
  static bool Covers(const std::vector<ShadowCache::Region>& rs, const ShadowCache::Region& r) {
    for (const auto& a : rs)
      if (a.x <= r.x && a.y <= r.y && a.x + a.w >= r.x + r.w && a.y + a.h >= r.y + r.h) return true;
    return false;
  }
  static bool Touches(const std::vector<ShadowCache::Region>& rs, const ShadowCache::Region& r) {
    for (const auto& a : rs)
      if (a.Overlaps(r)) return true;
    return false;
  }

  ShadowCache cache;
  std::vector<Piece> pieces;
  MeshBounds board;
  Mat4 light{1.0f};
};

class ShadowCacheTest : public ::testing::Test, public Board {};

TEST_F(ShadowCacheTest, DrawsAllFirstThenNothingWhileStill) {
  EXPECT_TRUE(cache.Update(light, Casters()).full);
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(cache.Update(light, Casters()).drawsNothing());
  // The same casters listed in another order are still the same picture.
  auto shuffled = Casters();
  std::swap(shuffled.front(), shuffled.back());
  EXPECT_TRUE(cache.Update(light, shuffled).drawsNothing());
}

TEST_F(ShadowCacheTest, AMovedCasterRedrawsWhereItWasAndWhereItIs) {
  cache.Update(light, Casters());
  const ShadowCache::Caster before = Of(1);
  pieces[1].model = Math::TRS(Vec3(1.0f, 0.0f, 3.0f), Quat(1, 0, 0, 0), Vec3(1));
  const ShadowCache::Caster after = Of(1);
  const ShadowCache::Plan plan = cache.Update(light, Casters());
  ASSERT_FALSE(plan.full);
  ASSERT_FALSE(plan.regions.empty());
  EXPECT_TRUE(Covers(plan.regions, before.footprint));
  EXPECT_TRUE(Covers(plan.regions, after.footprint));
  // A piece away from both stays as drawn.
  EXPECT_FALSE(Touches(plan.regions, Of(4).footprint));
  EXPECT_TRUE(cache.Update(light, Casters()).drawsNothing());
}

TEST_F(ShadowCacheTest, WhatChangesACasterAndWhatDoesNot) {
  struct Case {
    const char* what;
    bool redraws;
    std::function<void(Board&)> change;
  };
  const std::vector<Case> cases = {
      {"turned", true, [](Board& t) { t.pieces[2].model = t.pieces[2].model * Math::TRS(Vec3(0), Math::Euler(Vec3(0, 30, 0)), Vec3(1)); }},
      {"scaled", true, [](Board& t) { t.pieces[2].model = t.pieces[2].model * Math::TRS(Vec3(0), Quat(1, 0, 0, 0), Vec3(1, 1.03f, 1)); }},
      {"reshaped", true, [](Board& t) {
         t.pieces[2].mesh->vertices[0].y += 0.5f;
         t.pieces[2].mesh->MarkChanged();
       }},
      {"gone", true, [](Board& t) { t.pieces.erase(t.pieces.begin() + 2); }},
      {"added", true, [](Board& t) { t.pieces.push_back({Primitives::Box(), Math::TRS(Vec3(3, 0, 2), Quat(1, 0, 0, 0), Vec3(1))}); }},
      {"another mesh object of the same shape in the same place", true,
       [](Board& t) { t.pieces[2].mesh = Primitives::Box(Vec3(0.9f, 0.3f, 0.9f)); }},
      {"the same matrix set again", false, [](Board& t) { t.pieces[2].model = Mat4(t.pieces[2].model); }},
  };
  for (const Case& c : cases) {
    Board t;
    t.cache.Update(t.light, t.Casters());
    c.change(t);
    const ShadowCache::Plan plan = t.cache.Update(t.light, t.Casters());
    EXPECT_FALSE(plan.full) << c.what;
    EXPECT_EQ(!plan.regions.empty(), c.redraws) << c.what;
    if (c.redraws) {
      EXPECT_FALSE(Touches(plan.regions, t.Of(0).footprint)) << c.what << ": the far piece is kept";
    }
  }
}

TEST_F(ShadowCacheTest, ANewLightViewOrAnInvalidatedMapDrawsEverything) {
  cache.Update(light, Casters());
  const Mat4 other = ShadowCache(1024).LightMatrix(glm::normalize(Vec3(-0.5f, -1.0f, 0.3f)), board);
  EXPECT_TRUE(cache.Update(other, Casters()).full);
  EXPECT_TRUE(cache.Update(other, Casters()).drawsNothing());
  cache.Invalidate();
  EXPECT_TRUE(cache.Update(other, Casters()).full);
}

TEST_F(ShadowCacheTest, ManyChangesAreJoinedAndMostOfTheMapDrawsWhole) {
  // Ten small movers far apart: no more than the region limit, each old and new place covered.
  ShadowCache big(2048);
  const MeshBounds wide = MeshBounds::FromMinMax(Vec3(-20, -1, -20), Vec3(20, 1, 20));
  const Mat4 lv = big.LightMatrix(kDown, wide);
  auto mesh = Primitives::Box(Vec3(0.3f));
  auto at = [&](int i, float dz) { return Math::TRS(Vec3(-18.0f + i * 4.0f, 0.0f, dz), Quat(1, 0, 0, 0), Vec3(1)); };
  std::vector<ShadowCache::Caster> a, b;
  for (int i = 0; i < 10; ++i) {
    a.push_back(big.MakeCaster(*mesh, 0, at(i, 0.0f), lv));
    b.push_back(big.MakeCaster(*mesh, 0, at(i, 0.5f), lv));
  }
  big.Update(lv, a);
  const ShadowCache::Plan plan = big.Update(lv, b);
  ASSERT_FALSE(plan.full);
  EXPECT_LE(plan.regions.size(), ShadowCache::kMaxRegions);
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(Covers(plan.regions, a[i].footprint)) << i;
    EXPECT_TRUE(Covers(plan.regions, b[i].footprint)) << i;
  }
  // A caster as large as the map that moves: cheaper to draw it all.
  auto slab = Primitives::Box(Vec3(38.0f, 0.2f, 38.0f));
  big.Update(lv, {big.MakeCaster(*slab, 0, at(4, 0.0f), lv)});
  EXPECT_TRUE(big.Update(lv, {big.MakeCaster(*slab, 0, at(4, 0.7f), lv)}).full);
}

TEST_F(ShadowCacheTest, TheLightViewIsKeptWhileEveryCasterFitsInIt) {
  // A little smaller (a character crouching at the edge): the same view, the map can stay.
  MeshBounds smaller = board;
  smaller.extents *= 0.98f;
  EXPECT_EQ(cache.LightMatrix(kDown, smaller), light);
  EXPECT_EQ(cache.LightMatrix(kDown, board), light);
  // Something beyond it (a boat sailing off) or a turned light: a new view that holds it.
  MeshBounds larger = board;
  larger.Encapsulate(Vec3(12.0f, 0.0f, 0.0f));
  const Mat4 grown = cache.LightMatrix(kDown, larger);
  EXPECT_NE(grown, light);
  const Vec4 far = grown * Vec4(12.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_LT(std::abs(far.x), 1.0f);
  EXPECT_LT(std::abs(far.y), 1.0f);
  EXPECT_GT(far.z, -1.0f);
  EXPECT_LT(far.z, 1.0f);
  EXPECT_NE(cache.LightMatrix(glm::normalize(Vec3(0.3f, -1.0f, 0.0f)), larger), grown);
  // Far smaller (a level with fewer tiles): fitted again, so the shadow stays as fine.
  MeshBounds tiny = MeshBounds::FromMinMax(Vec3(0, 0, 0), Vec3(1, 1, 1));
  const Mat4 tight = cache.LightMatrix(kDown, tiny);
  const Vec4 corner = tight * Vec4(1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_GT(std::max(std::abs(corner.x), std::abs(corner.y)), 0.3f);
}

// --- In a real window: the picture follows the caster.


// Where shadows can fall on a receiver that casts none (the water around a board): every
// point of the casters' shadow on the receiver lands inside the rectangle; a receiver out
// of reach gets none; a light along the horizon gives no bound.
TEST(ShadowedScreenRect, HoldsEveryShadowPointAndNothingOutOfReach) {
  const Mat4 viewProj = glm::perspectiveLH(glm::radians(50.0f), 1080.0f / 1920.0f, 0.3f, 200.0f) *
                        glm::lookAtLH(Vec3(0, 14, -10), Vec3(0, 0, 0), Vec3(0, 1, 0));
  const MeshBounds casters = MeshBounds::FromMinMax(Vec3(-3, 0, -3), Vec3(3, 2.5f, 3));
  const MeshBounds water = MeshBounds::FromMinMax(Vec3(-60, -0.2f, -60), Vec3(60, 0.2f, 60));
  struct Case { Vec3 light; };
  for (const Case& c : {Case{{0.35f, -1.0f, 0.55f}}, Case{{-0.8f, -1.0f, 0.1f}}, Case{{0.0f, -1.0f, 0.0f}}}) {
    const Vec3 dir = glm::normalize(c.light);
    ShadowCache::Region r;
    ASSERT_TRUE(ShadowCache::ShadowedScreenRect(casters, water, dir, viewProj, 1080, 1920, r));
    EXPECT_GT(r.area(), 0);
    EXPECT_LT(r.area(), int64_t{1080} * 1920) << "the far water is left out";
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j)
        for (int k = 0; k <= 10; ++k) {
          const Vec3 p = casters.min() + casters.size() * Vec3(i / 10.0f, j / 10.0f, k / 10.0f);
          for (float y : {water.min().y, water.max().y}) {
            if (p.y < y) continue;
            const Vec3 hit = p + dir * ((p.y - y) / -dir.y);
            const Vec4 s = viewProj * Vec4(hit, 1.0f);
            const float sx = (s.x / s.w * 0.5f + 0.5f) * 1080, sy = (s.y / s.w * 0.5f + 0.5f) * 1920;
            if (sx < 0 || sy < 0 || sx > 1080 || sy > 1920) continue;
            EXPECT_TRUE(sx >= r.x && sx <= r.x + r.w && sy >= r.y && sy <= r.y + r.h)
                << "shadow point " << sx << "," << sy << " outside " << r.x << "," << r.y << " " << r.w << "x" << r.h;
          }
        }
  }
  ShadowCache::Region r;
  const MeshBounds pond = MeshBounds::FromMinMax(Vec3(-30, -0.2f, 40), Vec3(-20, 0.2f, 50));
  ASSERT_TRUE(ShadowCache::ShadowedScreenRect(casters, pond, Vec3(0.35f, -1.0f, 0.55f), viewProj, 1080, 1920, r));
  EXPECT_EQ(r.area(), 0) << "out of every shadow's reach";
  EXPECT_FALSE(ShadowCache::ShadowedScreenRect(casters, water, glm::normalize(Vec3(1, -0.01f, 0)), viewProj, 1080, 1920, r));
}


bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }
bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool Open(int w, int h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("shadow cache", 0, 0, w, h, SDL_WINDOW_OPENGL);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    return context && SDL_GL_MakeCurrent(window, context) == 0;
  }
  ~GlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

TEST(ShadowCacheInAWindow, TheShadowFollowsACasterThatMovesAppearsAndGoes) {
  if (!HaveDisplay()) {
    if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' '" + self +
                            "' --gtest_filter=ShadowCacheInAWindow.TheShadowFollowsACasterThatMovesAppearsAndGoes";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const int W = 200, H = 200;
  GlWindow win;
  ASSERT_TRUE(win.Open(W, H)) << SDL_GetError();
  Time::Reset();
  Screen::width = W;
  Screen::height = H;
  {
    Scene scene;
    SceneObject& camObj = scene.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    Camera& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 60.0f;
    camObj.transform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    camObj.transform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // straight down, +z up the screen
    // The light comes in 30 degrees off vertical, travelling toward +x, so a plate floating
    // at height 2 throws its shadow 2 tan(30) = 1.15 units aside, where the camera sees it.
    SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().SetEulerAngles(Vec3(60.0f, 90.0f, 0.0f));
    const float shift = 2.0f * std::tan(glm::radians(30.0f));
    Light& light = sun.AddComponent<Light>();
    light.shadowStrength = 1.0f;

    SceneObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition(Vec3(0.0f, -0.1f, 0.0f));
    ground.AddComponent<MeshRenderer>(Primitives::Box(Vec3(10.0f, 0.2f, 10.0f)), Material::Create(Vec4(1.0f)));
    // A second, still caster so that the light's view does not follow the moving one.
    SceneObject& post = scene.CreateObject("Post");
    post.transform().SetPosition(Vec3(-3.0f, 0.5f, -3.0f));
    post.AddComponent<MeshRenderer>(Primitives::Box(Vec3(0.5f, 1.0f, 0.5f)), Material::Create(Vec4(1.0f)));
    SceneObject& mover = scene.CreateObject("Mover");
    mover.transform().SetPosition(Vec3(-1.5f, 2.0f, 0.0f));
    auto& moverRenderer =
        mover.AddComponent<MeshRenderer>(Primitives::Box(Vec3(1.0f, 0.2f, 1.0f)), Material::Create(Vec4(1.0f)));

    Renderer& renderer = scene.Service<Renderer>();
    auto backend = CreateGlesRenderBackend({0, 512});
    ASSERT_TRUE(backend);
    renderer.SetBackend(std::move(backend));

    // The brightness of the ground at a world point, from the last frame's picture.
    std::vector<uint8_t> px;
    auto groundAt = [&](float x, float z) {
      const Mat4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
      const Vec4 c = vp * Vec4(x, 0.0f, z, 1.0f);
      const int sx = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * W);
      const int sy = static_cast<int>((0.5f - c.y / c.w * 0.5f) * H);  // rows from the top
      const uint8_t* p = &px[(static_cast<size_t>(sy) * W + sx) * 4];
      return (p[0] + p[1] + p[2]) / 3;
    };
    auto frame = [&] {
      scene.Step(1.0f / 60.0f);
      int w = 0, h = 0;
      EXPECT_TRUE(renderer.backend().ReadPixels(w, h, px));
      EXPECT_EQ(w, W);
      EXPECT_EQ(h, H);
    };
    frame();
    frame();
    const int litA = groundAt(-1.5f + shift + 2.5f, 2.5f);
    const int shadowA = groundAt(-1.5f + shift, 0.0f);
    EXPECT_LT(shadowA + 40, litA) << "the plate's shadow lies beside it";

    mover.transform().SetPosition(Vec3(1.5f, 2.0f, 2.0f));
    frame();
    EXPECT_GT(groundAt(-1.5f + shift, 0.0f), shadowA + 40) << "the old shadow is gone";
    EXPECT_LT(groundAt(1.5f + shift, 2.0f) + 40, litA) << "the new shadow is there";

    moverRenderer.SetEnabled(false);
    frame();
    EXPECT_GT(groundAt(1.5f + shift, 2.0f), shadowA + 40) << "a hidden caster leaves no shadow";

    moverRenderer.SetEnabled(true);
    frame();
    EXPECT_LT(groundAt(1.5f + shift, 2.0f) + 40, litA) << "shown again, it casts again";
    renderer.SetBackend(nullptr);
  }
}

}  // namespace

namespace {
// A ground that casts no shadow is drawn in two passes (shadowed near the casters, plain
// elsewhere): the shadow still falls on it and is not painted over by the plain pass, and
// the lit ground reads the same on either side of the split.
TEST(ShadowCacheInAWindow, AGroundThatCastsNoShadowStillReceivesOne) {
  if (!HaveDisplay()) {
    if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' '" + self +
                            "' --gtest_filter=ShadowCacheInAWindow.AGroundThatCastsNoShadowStillReceivesOne";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return;
  }
  const int W = 200, H = 200;
  GlWindow win;
  ASSERT_TRUE(win.Open(W, H)) << SDL_GetError();
  Time::Reset();
  Screen::width = W;
  Screen::height = H;
  {
    Scene scene;
    SceneObject& camObj = scene.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    Camera& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 60.0f;
    camObj.transform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    camObj.transform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().SetEulerAngles(Vec3(60.0f, 90.0f, 0.0f));
    const float shift = 2.0f * std::tan(glm::radians(30.0f));
    sun.AddComponent<Light>().shadowStrength = 1.0f;

    SceneObject& ground = scene.CreateObject("Ground");
    auto& groundRenderer =
        ground.AddComponent<MeshRenderer>(Primitives::Plane(40.0f, 8), Material::Create(Vec4(1.0f)));
    groundRenderer.castShadows = false;
    SceneObject& plate = scene.CreateObject("Plate");
    plate.transform().SetPosition(Vec3(-1.5f, 2.0f, 0.0f));
    plate.AddComponent<MeshRenderer>(Primitives::Box(Vec3(1.0f, 0.2f, 1.0f)), Material::Create(Vec4(1.0f)));
    // A post standing on the ground, so that the light's view reaches down to the ground.
    SceneObject& post = scene.CreateObject("Post");
    post.transform().SetPosition(Vec3(-3.0f, 0.5f, -3.0f));
    post.AddComponent<MeshRenderer>(Primitives::Box(Vec3(0.5f, 1.0f, 0.5f)), Material::Create(Vec4(1.0f)));

    Renderer& renderer = scene.Service<Renderer>();
    auto backend = CreateGlesRenderBackend({0, 512});
    ASSERT_TRUE(backend);
    renderer.SetBackend(std::move(backend));
    std::vector<uint8_t> px;
    auto groundAt = [&](float x, float z) {
      const Mat4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
      const Vec4 c = vp * Vec4(x, 0.0f, z, 1.0f);
      const int sx = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * W);
      const int sy = static_cast<int>((0.5f - c.y / c.w * 0.5f) * H);
      const uint8_t* p = &px[(static_cast<size_t>(sy) * W + sx) * 4];
      return (p[0] + p[1] + p[2]) / 3;
    };
    for (int i = 0; i < 2; ++i) {
      scene.Step(1.0f / 60.0f);
      int w = 0, h = 0;
      ASSERT_TRUE(renderer.backend().ReadPixels(w, h, px));
    }
    const int shadow = groundAt(-1.5f + shift, 0.0f);
    const int litNear = groundAt(-1.5f + shift, 1.3f);  // just past the shadow's edge
    const int litFar = groundAt(4.0f, -4.0f);            // far out of reach
    EXPECT_LT(shadow + 40, litNear) << "the plate's shadow lies on the ground";
    EXPECT_NEAR(litNear, litFar, 10) << "lit ground looks the same in both passes";
    renderer.SetBackend(nullptr);
  }
}
}  // namespace
