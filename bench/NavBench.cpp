// Path finding on a 32 x 32 board built from colliders: walls every fourth column with a
// gap at alternating ends, so the way from corner to corner winds through the whole board.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"

// Counts heap allocations so the path benchmark can show that a request in steady state
// makes none. Only counting: every allocation still goes to malloc.
namespace {
std::atomic<long long> g_allocations{0};
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace Eng;

constexpr int kSize = 32;
constexpr int kGround = 8;
constexpr int kWall = 6;

struct Board {
  Scene scene;
  Pathfinder& nav = scene.Service<Pathfinder>();
  GridGraphSettings settings;

  Board() {
    Time::Reset();
    auto box = [this](Vec3 centre, Vec3 size, int layer) {
      SceneObject& o = scene.CreateObject("box");
      o.SetLayer(layer);
      o.transform().SetPosition(centre);
      o.AddComponent<BoxCollider>().size = size;
    };
    for (int z = 0; z < kSize; ++z) {
      for (int x = 0; x < kSize; ++x) {
        box(Vec3(x, -0.1f, z), Vec3(1.0f, 0.2f, 1.0f), kGround);
        const bool wallColumn = x % 4 == 2;
        const bool gap = (x / 4) % 2 == 0 ? z == kSize - 1 : z == 0;
        if (wallColumn && !gap) box(Vec3(x, 0.5f, z), Vec3(0.9f, 1.0f, 0.9f), kWall);
      }
    }
    settings.width = settings.depth = kSize;
    settings.center = Vec3((kSize - 1) * 0.5f, 0.0f, (kSize - 1) * 0.5f);
    settings.groundMask = Layers::Mask(kGround);
    settings.obstacleMask = Layers::Mask(kWall);
    nav.Scan(settings);
  }
};

void BM_NavPathRequest(benchmark::State& state) {
  Board board;
  size_t waypoints = 0;
  int answered = 0;
  const Vec3 from(0.0f, 0.0f, 0.0f);
  const Vec3 to(kSize - 1, 0.0f, kSize - 1);
  auto request = [&] {
    board.nav.StartPath(from, to, [&](const PathPtr& p) {
      waypoints = p->vectorPath.size();
      ++answered;
    });
    ++Time::frameCount;
    board.nav.BeforeFrame(board.scene);
  };
  request();  // the first request sizes the buffers
  answered = 0;
  const long long allocationsBefore = g_allocations.load();
  for (auto _ : state) {
    board.nav.StartPath(from, to, [&](const PathPtr& p) {
      waypoints = p->vectorPath.size();
      ++answered;
    });
    // The next frame's path phase: the search and the handler.
    ++Time::frameCount;
    board.nav.BeforeFrame(board.scene);
  }
  if (answered != state.iterations() || waypoints == 0) state.SkipWithError("a request was not answered");
  state.counters["waypoints"] = static_cast<double>(waypoints);
  state.counters["allocs/request"] =
      static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavPathRequest);

void BM_NavFullScan(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    board.nav.Scan(board.settings);
    benchmark::DoNotOptimize(board.nav.graph().nodes().data());
  }
  state.counters["nodes"] = static_cast<double>(board.nav.graph().nodes().size());
}
BENCHMARK(BM_NavFullScan);

}  // namespace
