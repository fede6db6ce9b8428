// The board's costs: building the largest starter level from its file to a scanned board,
// and one frame of the real main scene while the character walks on that level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MainScene.h"
#include "bench/BenchLevels.h"
#include "bench/BenchScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "framework/Framework.h"
#include "game/agent/AStarAI.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/board/LevelFile.h"

namespace {

using Vantrel::Bench::LargestLevel;

void BM_BuildLargestLevel(benchmark::State& state) {
  Eng::Log::SetQuiet(true);
  const std::string file = LargestLevel();
  Eng::Scene scene;
  scene.Service<Eng::Renderer>().SetBackend(nullptr);
  size_t tiles = 0;
  for (auto _ : state) {
    // The timed part is the whole chain: parse the file, build a template, instantiate it into the
    // scene and prepare the copy's LevelElement. The file is read again in each iteration, so disk
    // access counts too.
    auto load = Vantrel::Levels::LevelFile::Load(file);
    auto tmpl = Vantrel::Board::LevelBuilder::Build(*load.level);
    Eng::TemplateInstance copy = tmpl->Instantiate(scene);
    auto* level = copy.root()->GetComponent<Vantrel::Scripts::Elements::LevelElement>();
    Vantrel::Board::LevelBuilder::Prepare(*level);
    tiles = level->gridElements->allGrids.size();
    // Teardown is left out of the timing. The board is destroyed and the scene stepped once, so
    // that boards from earlier iterations don't pile up and slow later ones.
    state.PauseTiming();
    scene.DestroyImmediate(*copy.root());
    scene.Step(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  Eng::Log::SetQuiet(false);
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileWalking(benchmark::State& state) {
  Vantrel::Bench::BenchScene boot("vantrel-bench-board", LargestLevel());
  if (!boot.built()) {
    state.SkipWithError(boot.error().c_str());
    return;
  }
  Eng::Scene* scene = &boot.scene();
  Vantrel::App::MainScene& main = boot.main();
  // The splash and the camera's glide in, then play, as after a tap on TAP TO START.
  for (int i = 0; i < 600; ++i) scene->Step(1.0f / 60.0f);
  auto* gd = main.app->GetGameData();
  auto* level = gd->currentLevelElement.Get();
  if (!level) {
    state.SkipWithError("no level on the board");
    return;
  }
  main.app->Notify(Vantrel::Notification::PlayGame);
  scene->Step(1.0f / 60.0f);
  // Walk back and forth between the start and the farthest tile a walk reaches (a tile
  // across the water or behind a block sends the character nowhere).
  auto* grid = level->gridElements.Get();
  auto* agent = level->aStarAI.Get();
  auto* a = level->playerTile.Get();
  std::vector<std::pair<float, Vantrel::Scripts::Elements::GridTile*>> byDistance;
  for (auto& t : grid->allGrids)
    if (t && t.Get() != a && t->gridType == Vantrel::Scripts::EnumRelated::GridType::Walkable)
      byDistance.emplace_back(glm::length(t->GetCurrentPosition() - a->GetCurrentPosition()), t.Get());
  std::sort(byDistance.begin(), byDistance.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  Vantrel::Scripts::Elements::GridTile* b = nullptr;
  for (const auto& [d, t] : byDistance) {
    gd->nextTile = t;
    agent->OnSearchpath();
    for (int i = 0; i < 5 && !agent->IsWalking(); ++i) scene->Step(1.0f / 60.0f);
    if (agent->IsWalking()) {
      b = t;
      break;
    }
  }
  if (!b) {
    state.SkipWithError("no tile the character walks to");
    return;
  }
  bool toB = false;  // on its way to b already
  int64_t walkingFrames = 0;
  for (auto _ : state) {
    if (!agent->IsWalking() && agent->seeker->IsDone()) {
      state.PauseTiming();
      gd->nextTile = toB ? b : a;
      toB = !toB;
      agent->OnSearchpath();
      state.ResumeTiming();
    }
    scene->Step(1.0f / 60.0f);
    walkingFrames += agent->IsWalking() ? 1 : 0;
  }
  state.counters["walking share"] = static_cast<double>(walkingFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWhileWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
