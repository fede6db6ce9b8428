// Physics costs: the board's ray casts and the fixed step with bodies in play.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace {

using namespace Eng;

// Tiles with their tops at y = 0 on a square board, a few of them turned.
void MakeBoard(Scene& scene, int side) {
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      SceneObject& o = scene.CreateObject("tile");
      o.transform().SetPosition({static_cast<float>(x), -0.25f, static_cast<float>(z)});
      if ((x + z) % 7 == 0) o.transform().SetEulerAngles({0, 90, 0});
      o.AddComponent<BoxCollider>().size = Vec3(1, 0.5f, 1);
    }
}

// 1,000 downward rays against 200 colliders (a 14 x 14 board and four spheres).
void BM_Raycast1000Against200(benchmark::State& state) {
  Time::Reset();
  auto scene = std::make_unique<Scene>();
  MakeBoard(*scene, 14);
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = scene->CreateObject("ball");
    o.transform().SetPosition({3.0f * i, 1.0f, 3.0f * i});
    o.AddComponent<SphereCollider>();
  }
  PhysicsWorld& world = scene->Service<PhysicsWorld>();
  std::vector<Vec3> origins;
  Random::Seed(7);
  for (int i = 0; i < 1000; ++i) origins.push_back({Random::Range(-1.0f, 15.0f), 3.0f, Random::Range(-1.0f, 15.0f)});
  for (auto _ : state) {
    int hits = 0;
    for (const Vec3& o : origins) {
      RaycastHit hit;
      hits += world.Raycast(o, {0, -1, 0}, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000Against200)->Unit(benchmark::kMicrosecond);

// One fixed step with 50 dynamic boxes falling onto and resting on a 10 x 10 board.
void BM_Step50Bodies(benchmark::State& state) {
  Time::Reset();
  auto scene = std::make_unique<Scene>();
  MakeBoard(*scene, 10);
  for (int i = 0; i < 50; ++i) {
    SceneObject& o = scene->CreateObject("block");
    o.transform().SetPosition({static_cast<float>(i % 10), 0.5f + 1.5f * static_cast<float>(i / 10),
                               static_cast<float>((i * 3) % 10)});
    o.AddComponent<BoxCollider>();
    o.AddComponent<Rigidbody>();
  }
  PhysicsWorld& world = scene->Service<PhysicsWorld>();
  for (int i = 0; i < 100; ++i) world.FixedStep(*scene, 0.02f);  // let them settle
  for (auto _ : state) world.FixedStep(*scene, 0.02f);
}
BENCHMARK(BM_Step50Bodies)->Unit(benchmark::kMicrosecond);

// The path finder's scan of a 32 x 32 board: a downward ray and a sphere check per node.
void BM_Scan32x32Board(benchmark::State& state) {
  Time::Reset();
  auto scene = std::make_unique<Scene>();
  MakeBoard(*scene, 32);
  PhysicsWorld& world = scene->Service<PhysicsWorld>();
  for (auto _ : state) {
    int walkable = 0;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        RaycastHit hit;
        const Vec3 p(static_cast<float>(x), 0.0f, static_cast<float>(z));
        if (world.Raycast(p + Vec3(0, 2, 0), {0, -1, 0}, hit, 4.0f) && !world.CheckSphere(p + Vec3(0, 0.6f, 0), 0.4f))
          ++walkable;
      }
    benchmark::DoNotOptimize(walkable);
  }
}
BENCHMARK(BM_Scan32x32Board)->Unit(benchmark::kMicrosecond);

}  // namespace
