#include "app/LevelWatcher.h"

#include "app/LevelCheck.h"
#include "engine/core/Log.h"
#include "framework/data/StageData.h"

namespace Vantrel::App {

namespace {
constexpr double kLookInterval = 0.25;  // seconds of game time between looks at the file
}

LevelWatcher::LevelWatcher(std::string path, ProjectUtility::Engine::Core::ApplicationGame& app)
    : path_(std::move(path)), app_(app), stamp_(Stamp()) {}

std::filesystem::file_time_type LevelWatcher::Stamp() const {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path_, ec);
  return ec ? std::filesystem::file_time_type{} : t;
}

void LevelWatcher::Poll(double now) {
  if (now < nextLook_) return;
  nextLook_ = now + kLookInterval;
  const auto stamp = Stamp();
  if (stamp == stamp_) return;
  stamp_ = stamp;
  const std::vector<std::string> faults = LevelCheck::CheckLevel(path_);
  if (!faults.empty()) {
    for (const std::string& f : faults) Eng::Log::Error(f);
    Eng::Log::Info("watch: " + path_ + " has a fault; the board stays as it was");
    return;
  }
  auto* stages = app_.GetStageData();
  if (!stages || stages->stages.empty()) return;
  // The template is cached on the stage entry: drop it so stage creation reads the file again.
  for (auto& stage : stages->stages) stage.levelPrefab.reset();
  ++rebuilds_;
  Eng::Log::Info("watch: " + path_ + " changed; building the level again");
  app_.Notify(ProjectUtility::Engine::Core::ApplicationGame::Notification::ReplaySameLevel);
}

}  // namespace Vantrel::App
