// The guards' cones rebuilt in a frame, and one tile-grid A* search.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/agent/FieldOfView.h"
#include "game/agent/astar/Grid.h"
#include "game/agent/astar/PathFinding.h"

namespace {

// One frame of a scene with three guards among walls: their cones are rebuilt in it.
void BM_ThreeGuardConesFrame(benchmark::State& state) {
  Eng::Log::SetQuiet(true);
  Eng::Time::Reset();
  Eng::Scene scene;
  for (int i = 0; i < 12; ++i) {
    Eng::SceneObject& wall = scene.CreateObject("Wall");
    // Four columns at x = -3, -1, 1, 3 and three rows at z = 1, 3, 5. For i = 6 the wall stands at
    // x = 1, z = 3.
    wall.transform().SetPosition({static_cast<float>(i % 4) * 2.0f - 3.0f, 0.5f, static_cast<float>(i / 4) * 2.0f + 1.0f});
    wall.AddComponent<Eng::BoxCollider>().size = Eng::Vec3(1.0f);
  }
  for (int g = 0; g < 3; ++g) {
    Eng::SceneObject& guard = scene.CreateObject("Guard");
    // The guards stand at x = -3, 0, 3 on z = 0, in front of the first wall row, turned by -20, 0
    // and 20 degrees.
    guard.transform().SetPosition({static_cast<float>(g) * 3.0f - 3.0f, 0.5f, 0.0f});
    guard.transform().SetEulerAngles({0.0f, static_cast<float>(g) * 20.0f - 20.0f, 0.0f});
    // The cone's object is a child of the guard, so it follows the guard's position and turn.
    auto& cone = scene.CreateObject("Cone", &guard.transform()).AddComponent<Eng::MeshRenderer>();
    auto& fov = guard.AddComponent<Vantrel::LineOfSight::FieldOfView>();
    fov.viewRadius = 6.0f;
    fov.viewAngle = 70.0f;
    fov.meshResolution = 1.0f;
    fov.edgeResolveIterations = 4;
    fov.edgeDstThreshold = 0.5f;
    // The walls get no SetLayer call, so this mask has to name the layer new objects start on.
    fov.obstacleMask = Eng::Layers::Mask(0);
    fov.viewMeshFilter = &cone;
    cone.mesh = fov.viewMesh;
  }
  // The first frame includes start-up work and is kept out of the timing.
  scene.Step(1.0f / 60.0f);
  for (auto _ : state) scene.Step(1.0f / 60.0f);
  Eng::Log::SetQuiet(false);
}
BENCHMARK(BM_ThreeGuardConesFrame)->Unit(benchmark::kMicrosecond);

// One search corner to corner on a 64 x 64 grid with a wall pattern to go round.
void BM_TileGridSearch64(benchmark::State& state) {
  Eng::Log::SetQuiet(true);
  Eng::Time::Reset();
  Eng::Scene scene;
  for (int x = 4; x < 60; x += 8)
    for (int y = (x / 8) % 2 ? 0 : 8; y < 56 + ((x / 8) % 2 ? 0 : 8); ++y) {
      Eng::SceneObject& wall = scene.CreateObject("Wall");
      wall.SetLayer(3);
      // Moves cell indices onto node centres of a 64 x 64 grid around the origin: cell 0 lands at
      // -31.5 and cell 63 at 31.5.
      wall.transform().SetPosition({x - 31.5f, 0.0f, y - 31.5f});
      wall.AddComponent<Eng::BoxCollider>().size = Eng::Vec3(0.9f);
    }
  Eng::SceneObject& o = scene.CreateObject("Finder");
  scene.BeginBatch();
  auto& finder = o.AddComponent<Vantrel::Scripts::A_Star::PathFinding>();
  auto& grid = o.AddComponent<Vantrel::Scripts::A_Star::Grid>();
  // The grid's settings are filled in before EndBatch, and the search runs only after it. A radius
  // of 0.5 makes a node one unit wide, matching the wall spacing.
  grid.GridWorldSize = {64.0f, 64.0f};
  grid.NodeRadius = 0.5f;
  grid.UnwalkableLayer = Eng::Layers::Mask(3);
  grid.AllowDiagonalMovement = state.range(0) != 0;
  scene.EndBatch();
  std::vector<Eng::Vec3> path;
  for (auto _ : state) {
    // The same vector is passed to every search, so the waypoints counter describes the last one.
    bool ok = finder.Search({-31.5f, 0.0f, -31.5f}, {31.5f, 0.0f, 31.5f}, path);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["waypoints"] = static_cast<double>(path.size());
  Eng::Log::SetQuiet(false);
}
BENCHMARK(BM_TileGridSearch64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
