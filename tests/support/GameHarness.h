#pragma once
// Boots the real main scene in-process, headless, with a fresh temporary data folder and a
// fixed seed; steps frames at 1/60 s, taps screen points through the real input path and
// records every notification (a recorder appended at the end of the controller list, so
// it sees each notification after every game controller has handled it).
//
//   GameHarness game;            // built, not yet started
//   game.Frames(2);              // start-up runs in the first frame
//   game.Tap({540, 960});        // screen pixels, origin top-left as on a screenshot
//   EXPECT_TRUE(game.Saw(Notification::StageSetComplete));
//
// Touch, TapWidget and TouchWorld are a finger (pointer 1, no mouse) at engine screen points
// (origin bottom-left, as WidgetCenter and WorldToScreenPoint give them); Tap is the mouse.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/BusRecorder.h"
#include "app/MainScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/Framework.h"

namespace Vantrel::Testing {

class GameHarness {
 public:
  struct Options {
    uint64_t seed = 1;
    std::string dataFolder;  // empty: a fresh temporary folder, removed afterwards
    std::string saveText;    // when set, written as gameData.pel before start-up
    App::MainSceneConfig scene;
    bool quietLog = true;
  };

  GameHarness() : GameHarness(Options{}) {}
  explicit GameHarness(const Options& options) {
    Eng::Time::Reset();
    Eng::Random::Seed(options.seed);
    Eng::Log::SetQuiet(options.quietLog);
    logListener_ = Eng::Log::AddListener([this](Eng::Log::Level, const std::string& line) { log.push_back(line); });
    if (options.dataFolder.empty()) {
      std::random_device rd;
      folder_ = (std::filesystem::temp_directory_path() / ("vantrel-test-" + std::to_string(rd()) + std::to_string(rd())))
                    .string();
      ownsFolder_ = true;
    } else {
      folder_ = options.dataFolder;
    }
    Eng::Storage::CreateDirectories(folder_);
    Eng::Storage::SetDataFolder(folder_);
    if (!options.saveText.empty()) Eng::Storage::WriteTextAtomic(SavePath(), options.saveText);

    scene_ = std::make_unique<Eng::Scene>();
    scene_->Service<Eng::Renderer>().SetBackend(nullptr);
    built_ = App::BuildMainScene(*scene_, options.scene, main_, buildError);
    if (built_) {
      recorder_ = &scene_->CreateObject("HarnessRecorder").AddComponent<App::BusRecorder>();
      main_.app->controllers.push_back(recorder_);
    }
  }
  ~GameHarness() {
    scene_.reset();
    Eng::Log::RemoveListener(logListener_);
    Eng::Log::SetQuiet(false);
    if (ownsFolder_) {
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
    }
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  bool built() const { return built_; }
  std::string buildError;
  std::vector<std::string> log;  // every engine log line since construction

  Eng::Scene& scene() { return *scene_; }
  ApplicationGame& app() { return *main_.app; }
  GameData& gameData() { return *main_.app->GetGameData(); }
  ProjectUtility::Engine::Editable::DataRelated::LevelCommonData& progress() { return *main_.app->GetLevelData(); }
  const std::string& dataFolder() const { return folder_; }
  std::string SavePath() const { return folder_ + "/gameData.pel"; }
  std::string SaveText() const {
    std::string text;
    Eng::Storage::ReadText(SavePath(), text);
    return text;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->Step(1.0f / 60.0f);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Until `done` holds or `maxSeconds` pass; true when it held.
  template <class F>
  bool RunUntil(F&& done, float maxSeconds) {
    const int limit = static_cast<int>(maxSeconds * 60.0f + 0.5f);
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  // Screen pixels with the origin at the top-left (as read off a screenshot).
  static Eng::Vec2 ToEngine(const Eng::Vec2& topLeft) {
    return {topLeft.x, static_cast<float>(Eng::Screen::height) - topLeft.y};
  }
  void Press(const Eng::Vec2& topLeft) { scene_->Service<Eng::Input>().FeedPointerDown(0, ToEngine(topLeft), true); }
  void Release(const Eng::Vec2& topLeft) { scene_->Service<Eng::Input>().FeedPointerUp(0, ToEngine(topLeft)); }
  // Press, one frame, release, one frame.
  void Tap(const Eng::Vec2& topLeft) {
    Press(topLeft);
    Frames(1);
    Release(topLeft);
    Frames(1);
  }
  // A finger pressed and lifted at an engine screen point, one frame each.
  void Touch(const Eng::Vec2& p) {
    auto& input = scene_->Service<Eng::Input>();
    input.FeedPointerDown(1, p, false);
    Frames(1);
    input.FeedPointerUp(1, p);
    Frames(1);
  }
  Eng::SceneObject* Widget(const std::string& name) { return Eng::FindWidget(*scene_, name); }
  bool Shows(const std::string& name) { return Widget(name) != nullptr; }
  // A finger on the widget's centre; false (and no tap) when it is not on screen.
  bool TapWidget(const std::string& name) {
    Eng::SceneObject* w = Widget(name);
    if (!w) return false;
    Touch(Eng::WidgetCenter(*w));
    return true;
  }
  // The text of the widget or of its first text below it; empty when neither shows.
  std::string WidgetText(const std::string& name) {
    Eng::SceneObject* w = Widget(name);
    auto* t = w ? w->GetComponentInChildren<Eng::Text>() : nullptr;
    return t ? t->text : "";
  }
  static Eng::Vec2 OnScreen(const Eng::Vec3& world) {
    const Eng::Vec3 s = Eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void TouchWorld(const Eng::Vec3& world) { Touch(OnScreen(world)); }

  void Send(Notification n, NotificationParam* param = nullptr) { main_.app->Notify(n, param); }
  // The application goes to the background (true) or comes back.
  void Background(bool paused = true) { scene_->SendApplicationPause(paused); }

  // --- what the bus carried, in arrival order at the end of the list
  const std::vector<App::BusRecorder::Entry>& received() const { return recorder_->received; }
  std::vector<Notification> Notifications() const {
    std::vector<Notification> out;
    for (const auto& e : recorder_->received) out.push_back(e.notification);
    return out;
  }
  bool Saw(Notification n) const { return Count(n) > 0; }
  int Count(Notification n) const {
    return static_cast<int>(std::count_if(recorder_->received.begin(), recorder_->received.end(),
                                          [n](const auto& e) { return e.notification == n; }));
  }
  void ClearRecord() { recorder_->received.clear(); }
  bool Logged(const std::string& text) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

 private:
  std::unique_ptr<Eng::Scene> scene_;
  App::MainScene main_;
  App::BusRecorder* recorder_ = nullptr;
  std::string folder_;
  bool ownsFolder_ = false;
  bool built_ = false;
  int logListener_ = -1;
};

}  // namespace Vantrel::Testing
