/*
 * Builds one headless game in a fixed order and then drives it from outside, frame by frame. The
 * constructor sets the process-wide state first (data folder, random source, clock, screen size),
 * builds the scene, and attaches the script runner and the recorder only when that build succeeds.
 * After that the caller alternates pointer calls with Step, since the pointer calls advance no
 * frame themselves. Points cross two pixel conventions that differ in the direction of y, so each
 * press function must get the kind it expects.
 */
#include "tools/explore/ExploreSession.h"

#include <filesystem>

#include "app/ScriptHooks.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/FPSDisplay.h"
#include "game/board/LevelElement.h"
#include "game/ui/MainScreens.h"

namespace Vantrel::Explore {

// When the build fails the constructor returns early and runner_ and recorder_ stay null. Callers
// must therefore test built() before using bus(), script() or RunScript().
ExploreSession::ExploreSession(const std::string& levelFile, const std::string& dataFolder, uint64_t seed,
                               std::vector<App::ScriptRunner::Command> script, const std::string& scriptName) {
  std::error_code ec;
  std::filesystem::remove_all(dataFolder, ec);
  Eng::Storage::CreateDirectories(dataFolder);
  Eng::Storage::SetDataFolder(dataFolder);
  Eng::Random::Seed(seed);
  Eng::Time::Reset();
  Eng::Screen::width = 1080;
  Eng::Screen::height = 1920;

  scene_ = std::make_unique<Eng::Scene>();
  App::MainSceneConfig config;
  config.levelFile = levelFile;
  built_ = App::BuildMainScene(*scene_, config, main_, error_);
  if (!built_) return;
  // In the order the game's own headless run adds them: the script's recorder, then the
  // frame-time readout; the explorer's recorder last, seeing each notification after all.
  runner_ = std::make_unique<App::ScriptRunner>(scriptName, std::move(script), *main_.app);
  scene_->CreateObject("FPSDisplay").AddComponent<Eng::FPSDisplay>().visible = false;
  recorder_ = &scene_->CreateObject("ExploreRecorder").AddComponent<App::BusRecorder>();
  main_.app->controllers.push_back(recorder_);
  scene_->Service<Eng::Renderer>().SetBackend(nullptr);
}

ExploreSession::~ExploreSession() {
  // The runner was given a reference to the app, so it goes before the scene. Resetting the scene
  // here also ends it while main_ still exists; by declaration order alone main_ would be
  // destroyed first.
  runner_.reset();
  scene_.reset();
}

Scripts::Elements::LevelElement* ExploreSession::level() { return gameData().currentLevelElement.Get(); }
Scripts::Elements::GridElements* ExploreSession::grid() {
  auto* l = level();
  return l ? l->gridElements.Get() : nullptr;
}
Scripts::A_Star::AStarAI* ExploreSession::agent() {
  auto* l = level();
  return l ? l->aStarAI.Get() : nullptr;
}

Scripts::UI::ScreensRoot* ExploreSession::screens() {
  if (!screens_) screens_ = scene_->FindObjectOfType<Scripts::UI::ScreensRoot>(true);
  return screens_.Get();
}

void ExploreSession::Step() { scene_->Step(1.0f / 60.0f); }
int64_t ExploreSession::frame() const { return Eng::Time::frameCount; }
bool ExploreSession::RunScript() { return runner_->AfterFrame(*scene_); }

// Flips y against the screen height: with 1920 rows, a point 100 below the top becomes 1820 above
// the bottom.
static Eng::Vec2 ToEngine(const Eng::Vec2& topLeft) {
  return {topLeft.x, static_cast<float>(Eng::Screen::height) - topLeft.y};
}

void ExploreSession::Press(const Eng::Vec2& topLeft) {
  scene_->Service<Eng::Input>().FeedPointerDown(0, ToEngine(topLeft), true);
}
void ExploreSession::Release(const Eng::Vec2& topLeft) {
  scene_->Service<Eng::Input>().FeedPointerUp(0, ToEngine(topLeft));
}

std::optional<Eng::Vec2> ExploreSession::WorldPoint(const Eng::Vec3& world) const {
  Eng::Camera* camera = Eng::Camera::main();
  if (!camera) return std::nullopt;
  const Eng::Vec3 s = camera->WorldToScreenPoint(world);
  // A depth of zero or less is not in front of the camera, so its x and y would be no place to
  // tap.
  if (s.z <= 0.0f) return std::nullopt;
  return Eng::Vec2(s.x, static_cast<float>(Eng::Screen::height) - s.y);
}

void ExploreSession::PressEngine(const Eng::Vec2& p) { scene_->Service<Eng::Input>().FeedPointerDown(0, p, true); }
void ExploreSession::ReleaseEngine(const Eng::Vec2& p) { scene_->Service<Eng::Input>().FeedPointerUp(0, p); }

std::optional<Eng::Vec2> ExploreSession::CellPoint(const Eng::Vec2i& cell) const {
  return CellPoint(cell, Eng::Camera::main());
}

// Answers in engine pixels, ready for PressEngine; passing the result to Press would flip y a
// second time.
std::optional<Eng::Vec2> ExploreSession::CellPoint(const Eng::Vec2i& cell, Eng::Camera* camera) {
  const App::CellToWorld& hook = App::GetCellToWorld();
  if (!hook || !camera) return std::nullopt;
  auto world = hook(cell);
  if (!world) return std::nullopt;
  const Eng::Vec3 s = camera->WorldToScreenPoint(*world);
  if (s.z <= 0.0f) return std::nullopt;
  return Eng::Vec2(s.x, s.y);
}

}  // namespace Vantrel::Explore
