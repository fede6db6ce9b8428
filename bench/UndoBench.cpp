// What an undo costs the player: the frame in which it happens, with 20 moves played on the
// largest shipped level (the level is built afresh and 19 walks are caught up in it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MainScene.h"
#include "bench/BenchLevels.h"
#include "bench/BenchScene.h"
#include "engine/core/Scene.h"
#include "framework/Framework.h"
#include "game/board/BoardRest.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/flow/UndoController.h"

namespace {

using Vantrel::Scripts::Elements::BoardRest;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;

constexpr int kMoves = 20;

void BM_UndoAfterTwentyMoves(benchmark::State& state) {
  Vantrel::Bench::BenchScene boot("vantrel-bench-undo", Vantrel::Bench::LargestLevel());
  if (!boot.built()) {
    state.SkipWithError(boot.error().c_str());
    return;
  }
  Eng::Scene* scene = &boot.scene();
  Vantrel::App::MainScene& main = boot.main();
  for (int i = 0; i < 3; ++i) scene->Step(1.0f / 60.0f);
  auto* gd = main.app->GetGameData();
  auto* undo = scene->FindObjectOfType<Vantrel::Scripts::ControllerRelated::UndoController>();
  if (!gd->currentLevelElement || !undo) {
    state.SkipWithError("no level on the board");
    return;
  }
  main.app->Notify(Vantrel::Notification::PlayGame);
  const Eng::Vec2i a = gd->currentLevelElement->playerTile->currentGridIndex;
  Eng::Vec2i b = a;
  auto rest = [&] {
    BoardRest watch;
    for (int f = 0; f < 60 * 20; ++f) {
      scene->Step(1.0f / 60.0f);
      watch.Frame(gd->currentLevelElement.Get(), gd->canMove);
      if (watch.AtRest(gd->canMove, scene->delayedCalls().Count())) return;
    }
  };
  // A tap as the player makes one, then the wait until the board rests.
  auto move = [&](int n) {
    LevelElement* level = gd->currentLevelElement.Get();
    const Eng::Vec2i to = n % 2 == 0 ? b : a;
    if (GridTile* t = level ? level->gridElements->GetGrid(to.x, to.y) : nullptr) t->OnTap();
    rest();
  };
  rest();
  // From the start to the farthest tile it walks to, and back, and so on.
  std::vector<std::pair<float, Eng::Vec2i>> tiles;
  for (auto& t : gd->currentLevelElement->gridElements->allGrids)
    if (t && t->gridType == Vantrel::Scripts::EnumRelated::GridType::Walkable)
      tiles.push_back({-glm::length(t->GetCurrentPosition() - gd->currentLevelElement->playerTile->GetCurrentPosition()),
                       t->currentGridIndex});
  std::sort(tiles.begin(), tiles.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [d, cell] : tiles) {
    b = cell;
    move(0);
    if (undo->MovesMade() == 1) break;
  }
  for (int n = 1; n < kMoves; ++n) move(n);
  if (undo->MovesMade() != kMoves) {
    state.SkipWithError("the walks were not all moves");
    return;
  }
  for (auto _ : state) {
    main.app->Notify(Vantrel::Notification::UndoMove);
    scene->Step(1.0f / 60.0f);  // the undo runs once this frame is over
    state.PauseTiming();
    move(kMoves - 1);
    state.ResumeTiming();
  }
  state.counters["moves kept"] = static_cast<double>(kMoves - 1);
}
BENCHMARK(BM_UndoAfterTwentyMoves)->Unit(benchmark::kMillisecond);

}  // namespace
