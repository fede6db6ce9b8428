// The framework's costs: one notification delivered to the whole controller list of the
// main scene, and one empty frame of the engine loop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/MainScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Storage.h"
#include "framework/Framework.h"

namespace {

// As many controllers as the full game lists (13 rows, three analytics controllers in one).
constexpr size_t kFullControllerCount = 15;

class Idle : public Vantrel::Controller {
 public:
  int seen = 0;
  void OnNotificationReceived(Vantrel::Notification, Vantrel::NotificationParam*) override { ++seen; }
};

void BM_NotifyFullControllerList(benchmark::State& state) {
  Eng::Log::SetQuiet(true);
  const auto folder = std::filesystem::temp_directory_path() / "vantrel-bench-framework";
  Eng::Storage::SetDataFolder(folder.string());
  Eng::Time::Reset();
  auto scene = std::make_unique<Eng::Scene>();
  Vantrel::App::MainScene main;
  std::string error;
  if (!Vantrel::App::BuildMainScene(*scene, {}, main, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Until every game controller exists, no-op controllers stand in for the missing ones.
  while (main.app->controllers.size() < kFullControllerCount)
    main.app->controllers.push_back(&scene->CreateObject("Idle").AddComponent<Idle>());
  scene->Step(1.0f / 60.0f);  // start-up
  Vantrel::NotificationParam param(Vantrel::Mode::vector3Data);
  param.vector3Data->push_back({1, 2, 3});
  for (auto _ : state) {
    // A notification every controller passes over: the cost of delivery itself.
    main.app->Notify(Vantrel::Notification::UpdateLogic, &param);
  }
  state.counters["controllers"] = static_cast<double>(main.app->controllers.size());
  scene.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  Eng::Log::SetQuiet(false);
}
BENCHMARK(BM_NotifyFullControllerList);

void BM_EmptyFrame(benchmark::State& state) {
  Eng::Time::Reset();
  Eng::Scene scene;
  for (auto _ : state) scene.Step(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
