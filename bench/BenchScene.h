#pragma once
// The real main scene on one level file for a benchmark: nothing drawn, the log quiet, and a
// data folder of the benchmark's own (under the temporary folder), which goes with the scene.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/MainScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"

namespace Vantrel::Bench {

class BenchScene {
 public:
  // `folderName`: the data folder's name in the temporary folder.
  BenchScene(const std::string& folderName, const std::string& levelFile)
      : folder_(std::filesystem::temp_directory_path() / folderName) {
    Eng::Log::SetQuiet(true);
    Eng::Storage::CreateDirectories(folder_.string());
    Eng::Storage::SetDataFolder(folder_.string());
    Eng::Time::Reset();
    scene_ = std::make_unique<Eng::Scene>();
    scene_->Service<Eng::Renderer>().SetBackend(nullptr);
    App::MainSceneConfig config;
    config.levelFile = levelFile;
    built_ = App::BuildMainScene(*scene_, config, main_, error_);
  }
  ~BenchScene() {
    scene_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    Eng::Log::SetQuiet(false);
  }
  BenchScene(const BenchScene&) = delete;
  BenchScene& operator=(const BenchScene&) = delete;

  bool built() const { return built_; }
  const std::string& error() const { return error_; }
  Eng::Scene& scene() { return *scene_; }
  App::MainScene& main() { return main_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<Eng::Scene> scene_;
  App::MainScene main_;
  bool built_ = false;
  std::string error_;
};

}  // namespace Vantrel::Bench
