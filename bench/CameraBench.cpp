// The camera's framing, run every frame: the best fit of a board (its tile corners, the
// boat, the character) and the distance around a leaning focus, for boards up to the
// largest a level may have.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Math.h"
#include "game/camera/CameraFraming.h"

namespace {

using Vantrel::Scripts::Elements::CameraFraming;

void BM_CameraFramingOfABoard(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Eng::Vec3> points;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f})
          points.push_back(Eng::Vec3(x * 1.1f + dx, 0.5f * static_cast<float>((x + y) % 3), y * 1.1f + dz));
  CameraFraming framing;
  framing.rotation = Eng::Math::Euler(52.0f, 0.0f, 0.0f);
  framing.fieldOfView = 56.0f;
  framing.aspect = 1080.0f / 2340.0f;
  for (auto _ : state) {
    const Eng::Vec3 best = framing.Fit(points);
    const Eng::Vec2 room = framing.Room(points);
    const Eng::Vec3 focus = best + framing.Forward() * 10.0f + Eng::Vec3(0.3f, 0.0f, -0.2f);
    benchmark::DoNotOptimize(room);
    benchmark::DoNotOptimize(framing.DistanceAround(points, focus));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_CameraFramingOfABoard)->Arg(5)->Arg(14);

}  // namespace
