#pragma once
// One run of the real game headless on one level file, built the way `vantrel --headless
// --level FILE --script S` builds it: the same main scene, a fresh data folder, the random
// source seeded, fixed 1/60 s frames and a script runner attached before the first frame.
// Taps go in through the engine's input service, in screen pixels counted from the
// top-left corner as a play script writes them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BusRecorder.h"
#include "app/MainScene.h"
#include "app/ScriptRunner.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Eng {
class Camera;
}
namespace Vantrel::Scripts::Elements {
class LevelElement;
class GridElements;
}  // namespace Vantrel::Scripts::Elements
namespace Vantrel::Scripts::A_Star {
class AStarAI;
}
namespace Vantrel::Scripts::UI {
class ScreensRoot;
}

namespace Vantrel::Explore {

class ExploreSession {
 public:
  // `dataFolder` is emptied first: every run starts from no save at all.
  ExploreSession(const std::string& levelFile, const std::string& dataFolder, uint64_t seed,
                 std::vector<App::ScriptRunner::Command> script = {}, const std::string& scriptName = "explore");
  ~ExploreSession();
  ExploreSession(const ExploreSession&) = delete;
  ExploreSession& operator=(const ExploreSession&) = delete;

  bool built() const { return built_; }
  const std::string& error() const { return error_; }

  Eng::Scene& scene() { return *scene_; }
  ApplicationGame& app() { return *main_.app; }
  GameData& gameData() { return *main_.app->GetGameData(); }
  const App::BusRecorder& bus() const { return *recorder_; }
  App::BusRecorder& recorder() { return *recorder_; }
  Scripts::Elements::LevelElement* level();
  Scripts::Elements::GridElements* grid();
  Scripts::A_Star::AStarAI* agent();
  Scripts::UI::ScreensRoot* screens();  // built once with the scene

  // One frame at 1/60 s.
  void Step();
  int64_t frame() const;
  // The attached script runner's turn after a frame, as the platform loop gives it; false
  // once the script has ended.
  bool RunScript();
  const App::ScriptRunner& script() const { return *runner_; }

  // `tap X Y` halves: top-left pixels, turned into the engine's bottom-left ones exactly as
  // the script runner turns them.
  void Press(const Eng::Vec2& topLeft);
  void Release(const Eng::Vec2& topLeft);
  // `tapcell X Y` halves: the engine point that CellPoint answered.
  void PressEngine(const Eng::Vec2& point);
  void ReleaseEngine(const Eng::Vec2& point);
  // Where `tapcell X Y` presses now: the cell's world position through the main camera, in
  // the engine's pixels (bottom-left). None where the board has no such cell or the camera
  // cannot see it.
  std::optional<Eng::Vec2> CellPoint(const Eng::Vec2i& cell) const;
  // The same through a camera found once for many cells (Camera::main() searches the scene).
  static std::optional<Eng::Vec2> CellPoint(const Eng::Vec2i& cell, Eng::Camera* camera);
  // A world point through the main camera, in top-left pixels.
  std::optional<Eng::Vec2> WorldPoint(const Eng::Vec3& world) const;

 private:
  std::unique_ptr<Eng::Scene> scene_;
  App::MainScene main_;
  App::BusRecorder* recorder_ = nullptr;
  std::unique_ptr<App::ScriptRunner> runner_;
  bool built_ = false;
  Eng::Ref<Scripts::UI::ScreensRoot> screens_;
  std::string error_;
};

}  // namespace Vantrel::Explore
