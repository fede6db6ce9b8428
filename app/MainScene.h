#pragma once
// The main scene, assembled in one place: the application root with its containers (filled
// from content/game.json), the scene parts (camera, canvas, level parent) and the
// controllers in delivery order. The game, the scenario tests and the benchmarks all build
// this same scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "framework/Framework.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::App {

struct MainSceneConfig {
  std::string contentFile;  // empty: content/game.json of this checkout
  std::string levelFile;    // --level: play only this level file
};

// What the builders of scene parts and controllers get to work with.
struct MainSceneContext {
  Eng::Scene& scene;
  const MainSceneConfig& config;
  ApplicationGame& app;
  Eng::SceneObject& root;         // holds the root and the containers
  Eng::SceneObject& controllers;  // parent of one object per controller
  GameData& gameData;
  ProjectUtility::Engine::Editable::DataRelated::LevelCommonData& levelCommonData;
  StageData& stageData;
  TimerData& timerData;
};

// A part of the scene that is not a controller (camera rig, canvas and screens, board
// keeper): built before the controllers so they can find it.
struct ScenePart {
  const char* name;
  std::function<void(MainSceneContext&)> build;
};
// One controller at its place in the delivery order. `make` adds the component to `host`
// (a fresh object named after the controller) and returns it.
struct ControllerSlot {
  const char* name;
  std::function<Controller*(MainSceneContext&, Eng::SceneObject& host)> make;
};

const std::vector<ScenePart>& SceneParts();
const std::vector<ControllerSlot>& ControllerSlots();

// The scenes --scene can name.
std::vector<std::string> KnownScenes();

struct MainScene {
  ApplicationGame* app = nullptr;
  Eng::SceneObject* root = nullptr;
  std::vector<Controller*> controllers;  // in list order
};

// Builds into `scene`. False, with `error` naming the content file, the field and the
// fault, when the designer values cannot be used; nothing should run then.
bool BuildMainScene(Eng::Scene& scene, const MainSceneConfig& config, MainScene& out, std::string& error);

// What --scene NAME builds. "main" is the game (and fills `out`); the others are
// demonstrations that leave `out` empty (no application root, so no bus, script or save).
struct SceneEntry {
  std::string name;
  std::function<bool(Eng::Scene&, const MainSceneConfig&, MainScene& out, std::string& error)> build;
};
const std::vector<SceneEntry>& SceneRegistry();
// The entry called `name`, or none.
const SceneEntry* FindScene(const std::string& name);

}  // namespace Vantrel::App
