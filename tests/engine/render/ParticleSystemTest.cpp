/*
 * Steps particle effects by hand and checks how many particles live, how they change with age and
 * what mesh they produce. Each effect sits at (1, 2, 3) with a fixed seed, and Run advances it in
 * small steps without stepping the scene. Emission settings must be in place before Play, which
 * fires a burst at time zero at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace {
using namespace Eng;

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  ParticleSystem& Make() {
    SceneObject& o = scene.CreateObject("fx");
    o.transform().SetPosition(Vec3(1, 2, 3));
    auto& p = o.AddComponent<ParticleSystem>();
    p.SetSeed(42);
    return p;
  }
  // Advances in steps of 0.01 seconds. The small margin keeps a rounding error in t from adding a
  // step at the end.
  static void Run(ParticleSystem& p, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-6f; t += 0.01f) p.Simulate(0.01f);
  }
  Scene scene;
};

TEST_F(ParticleTest, ABurstAtTheStartShowsAtOnceAndDiesAfterItsLifetime) {
  ParticleSystem& p = Make();
  p.bursts = {{0.0f, 12}};
  p.duration = 0.5f;
  p.lifetime = 0.5f;
  p.Play();
  EXPECT_EQ(p.particleCount(), 12);
  for (const Particle& q : p.particles()) EXPECT_EQ(q.position, Vec3(1, 2, 3));
  // 0.45 seconds is short of the 0.5 second lifetime; the further 0.1 goes past it.
  Run(p, 0.45f);
  EXPECT_EQ(p.particleCount(), 12);
  Run(p, 0.1f);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isAlive());  // a non-looping effect past its duration is over too
}

TEST_F(ParticleTest, LaterBurstsLoopsAndTheCap) {
  struct Case {
    const char* name;
    bool loop;
    int maxParticles;
    float runFor;
    int expected;
  };
  // A cycle emits 4 + 6 = 10, and a lifetime of 10 seconds keeps them all alive. Running for 1.95
  // seconds covers bursts at 0, 0.5, 1 and 1.5, giving 20, and ends before the one at 2. With a
  // cap of 7, the second burst has room for just three.
  const Case cases[] = {
      {"two bursts, once", false, 100, 2.5f, 10},
      {"two bursts, looped twice", true, 100, 1.95f, 20},
      {"capped", true, 7, 1.95f, 7},
  };
  for (const Case& c : cases) {
    ParticleSystem& p = Make();
    p.duration = 1.0f;
    p.loop = c.loop;
    p.maxParticles = c.maxParticles;
    p.lifetime = 10.0f;
    p.bursts = {{0.5f, 6}, {0.0f, 4}};  // out of order on purpose
    p.Play();
    Run(p, c.runFor);
    EXPECT_EQ(p.particleCount(), c.expected) << c.name;
    EXPECT_EQ(p.isPlaying(), c.loop) << c.name;
  }
}

TEST_F(ParticleTest, RateOverTimeEmitsInProportionAndStopsWithStop) {
  ParticleSystem& p = Make();
  p.loop = true;
  p.rateOverTime = 50.0f;
  p.lifetime = 100.0f;
  p.Play();
  Run(p, 1.0f);
  EXPECT_NEAR(p.particleCount(), 50, 1);
  // A plain Stop ends emission but leaves living particles; passing true removes them as well.
  p.Stop();
  Run(p, 1.0f);
  EXPECT_NEAR(p.particleCount(), 50, 1);
  p.Stop(true);
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleTest, GravityPullsDownAndColourFadesOverLife) {
  ParticleSystem& p = Make();
  p.shape = ParticleShape::Point;
  p.speed = 0.0f;
  p.gravity = 10.0f;
  p.lifetime = 2.0f;
  p.colorOverLifeStart = Vec4(1.0f);
  p.colorOverLifeEnd = Vec4(1, 1, 1, 0);
  p.startColors = {Vec4(1, 0.5f, 0, 1)};
  p.sizeOverLifeStart = 1.0f;
  p.sizeOverLifeEnd = 3.0f;
  p.startSize = 0.2f;
  p.Emit(1);
  Run(p, 1.0f);
  ASSERT_EQ(p.particleCount(), 1);
  const Particle& q = p.particles()[0];
  EXPECT_NEAR(q.position.y, 2.0f - 5.0f, 0.1f);  // half g t^2, stepped
  // One second is half of the two second life, so alpha is halfway from 1 to 0. Green keeps its
  // start colour of 0.5 times 1, and the size is 0.2 times the halfway factor of 2.
  EXPECT_NEAR(p.ColorOf(q).a, 0.5f, 0.01f);
  EXPECT_NEAR(p.ColorOf(q).g, 0.5f, 0.01f);
  EXPECT_NEAR(p.SizeOf(q), 0.4f, 0.01f);
}

TEST_F(ParticleTest, TheMeshHasAQuadPerParticleAndDisablingClears) {
  ParticleSystem& p = Make();
  p.bursts = {{0.0f, 5}};
  p.Play();
  const Mesh& m = p.BuildMesh(Vec3(1, 0, 0), Vec3(0, 1, 0));
  // Four vertices and six indices for each of the five particles.
  EXPECT_EQ(m.vertices.size(), 20u);
  EXPECT_EQ(m.triangles.size(), 30u);
  EXPECT_TRUE(m.IsValid());
  p.gameObject().SetActive(false);
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleTest, EffectsDoNotDrawFromTheGameRandomSource) {
  Random::Seed(99);
  const float expected = Random::Value();
  // Seeding again replays the same sequence, so an equal value below shows that emitting took
  // nothing from it.
  Random::Seed(99);
  ParticleSystem& p = Make();
  p.Emit(20);
  EXPECT_EQ(Random::Value(), expected);
}

}  // namespace
