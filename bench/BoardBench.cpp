// The board's costs: building the largest starter level from its file to a scanned board,
// and one frame of the real main scene while the character walks on that level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/MainScene.h"
#include "bench/BenchLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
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
    auto load = Vantrel::Levels::LevelFile::Load(file);
    auto tmpl = Vantrel::Board::LevelBuilder::Build(*load.level);
    Eng::TemplateInstance copy = tmpl->Instantiate(scene);
    auto* level = copy.root()->GetComponent<Vantrel::Scripts::Elements::LevelElement>();
    Vantrel::Board::LevelBuilder::Prepare(*level);
    tiles = level->gridElements->allGrids.size();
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
  Eng::Log::SetQuiet(true);
  const auto folder = std::filesystem::temp_directory_path() / "vantrel-bench-board";
  Eng::Storage::CreateDirectories(folder.string());
  Eng::Storage::SetDataFolder(folder.string());
  Eng::Time::Reset();
  auto scene = std::make_unique<Eng::Scene>();
  scene->Service<Eng::Renderer>().SetBackend(nullptr);
  Vantrel::App::MainScene main;
  Vantrel::App::MainSceneConfig config;
  config.levelFile = LargestLevel();
  std::string error;
  if (!Vantrel::App::BuildMainScene(*scene, config, main, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 3; ++i) scene->Step(1.0f / 60.0f);
  auto* gd = main.app->GetGameData();
  auto* level = gd->currentLevelElement.Get();
  if (!level) {
    state.SkipWithError("no level on the board");
    return;
  }
  main.app->Notify(Vantrel::Notification::PlayGame);
  // Walk back and forth between the two tiles farthest apart along the way.
  auto* grid = level->gridElements.Get();
  auto* agent = level->aStarAI.Get();
  auto* a = level->playerTile.Get();
  Vantrel::Scripts::Elements::GridTile* b = nullptr;
  float far = 0.0f;
  for (auto& t : grid->allGrids)
    if (t && t->gridType == Vantrel::Scripts::EnumRelated::GridType::Walkable) {
      float d = glm::length(t->GetCurrentPosition() - a->GetCurrentPosition());
      if (d > far) {
        far = d;
        b = t.Get();
      }
    }
  bool toB = true;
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
  scene.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  Eng::Log::SetQuiet(false);
}
BENCHMARK(BM_FrameWhileWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
