// Renderer costs: building the draw lists for a large board (CPU only), and whole frames of
// the demo board in a real window at 1080 x 1920 (needs a display: run under
// xvfb-run -s "-screen 0 1200x2200x24"). Frame figures are reported as counters:
// median and worst frame in milliseconds, the time to the first frame shown, and the CPU
// time the whole process spends per frame (all of the software rasteriser's threads): on a
// busy machine the wall-clock figures swing with the other load, the CPU time much less.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/Renderer.h"
#include "app/MainScene.h"
#include "bench/BenchLevels.h"

#include <string>

namespace {
using namespace Eng;

void BM_BuildFrameLargeBoard(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Time::Reset();
  Scene scene;
  SceneObject& c = scene.CreateObject("cam");
  c.tag = "MainCamera";
  Camera& cam = c.AddComponent<Camera>();
  c.transform().SetPosition(Vec3(n * 0.5f, 20.0f, -10.0f));
  c.transform().SetEulerAngles(Vec3(55, 0, 0));
  auto tile = Primitives::BevelTile();
  auto top = Material::Create(Vec4(1)), side = Material::Create(Vec4(0.8f));
  auto glass = Material::Create(Vec4(1, 1, 1, 0.5f), RenderMode::Transparent);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      SceneObject& o = scene.CreateObject("tile");
      o.transform().SetPosition(Vec3(x, 0, z));
      auto& r = o.AddComponent<MeshRenderer>(tile, (x + z) % 7 ? top : glass);
      r.SetSharedMaterial(1, side);
    }
  Renderer& renderer = scene.Service<Renderer>();
  for (auto _ : state) {
    FrameData f = renderer.BuildFrame(cam, 1080, 1920);
    benchmark::DoNotOptimize(f.opaque.data());
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BuildFrameLargeBoard)->Arg(8)->Arg(32);

// Frames of `build`'s scene in a real 1080 x 1920 window, reported as counters.
template <class Build>
void FramesInAWindow(benchmark::State& state, int msaa, int shadowMap, float renderScale, int frameCount, Build build) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -s \"-screen 0 1200x2200x24\"");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto cpuSeconds = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    double firstFrameMs = 0.0;
    std::vector<double> frames;
    double cpuAtFirst = 0.0, cpuAtLast = 0.0;
    double scaleAtEnd = 1.0;
    Time::Reset();
    Time::targetFrameRate = 0;  // measure the frame, not the pacing
    {
      Scene scene;
      if (!build(scene)) {
        state.SkipWithError("the scene could not be built");
        return;
      }
      PlatformOptions o;
      o.windowWidth = 1080;
      o.windowHeight = 1920;
      o.vsync = false;
      o.maxFrames = frameCount;
      o.msaaSamples = msaa;
      o.shadowMapSize = shadowMap;
      o.renderScale = renderScale;
      auto last = Clock::now();
      Platform::Run(scene, o, [&](Scene& s) {
        const auto now = Clock::now();
        scaleAtEnd = s.Service<Renderer>().sceneScale;
        cpuAtLast = cpuSeconds();
        if (frames.empty() && firstFrameMs == 0.0) {
          firstFrameMs = std::chrono::duration<double, std::milli>(now - start).count();
          cpuAtFirst = cpuAtLast;
        } else {
          frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        last = now;
        Time::targetFrameRate = 0;
        return true;
      });
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["scene_scale"] = scaleAtEnd;
    state.counters["cpu_ms_per_frame"] =
        frames.empty() ? 0.0 : (cpuAtLast - cpuAtFirst) * 1000.0 / static_cast<double>(frames.size());
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_mb"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  }
}

void BM_DemoFramesInAWindow(benchmark::State& state) {
  FramesInAWindow(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1.0f, 240, [](Scene& scene) {
    BuildRenderDemo(scene);
    return true;
  });
}
// Arguments: multisampling, shadow map size (the defaults are 4, 2048).
BENCHMARK(BM_DemoFramesInAWindow)->Args({4, 2048})->Args({0, 2048})->Args({0, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

// The game itself on the shipped level with the largest board: the main scene with its
// screens, the camera's intro glide and the idle board, 600 frames (10 s at 60 fps), with
// the shipped quality. Argument: the render scale in percent, 0 for the game's own choice
// (aiming at 60 frames a second).
void BM_LargestLevelFramesInAWindow(benchmark::State& state) {
  state.SetLabel(std::filesystem::path(Vantrel::Bench::LargestBoard()).filename().string());
  FramesInAWindow(state, 4, 2048, static_cast<float>(state.range(0)) / 100.0f, 600, [](Scene& scene) {
    Vantrel::App::MainSceneConfig config;
    config.levelFile = Vantrel::Bench::LargestBoard();
    Vantrel::App::MainScene main;
    std::string error;
    return Vantrel::App::BuildMainScene(scene, config, main, error);
  });
}
BENCHMARK(BM_LargestLevelFramesInAWindow)->Arg(100)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
