/*
 * Builds the playable scene from two ordered tables: parts that place the camera rig, screens and
 * helpers, then controllers, each on an object of its own. BuildMainScene creates the root with
 * its data containers, loads the designer content into them, cuts the stage list down when one
 * level is asked for, then walks both tables with one shared context. Parts come first because
 * several controller slots search the scene for what the parts made. The build sits inside one
 * batch, so nothing wakes half wired. A small registry maps scene names to builders, the game
 * beside two demonstrations.
 */
#include "app/MainScene.h"

#include <filesystem>

#include "app/GameContent.h"
#include "engine/render/RenderDemo.h"
#include "game/demo/AStarDemo.h"
#include "game/agent/AStarElement.h"
#include "game/board/BoardLook.h"
#include "game/board/CoinElement.h"
#include "game/board/GridController.h"
#include "game/flow/GameController.h"
#include "game/flow/MainController.h"
#include "game/flow/ProgressController.h"
#include "game/flow/SaveLoadController.h"
#include "game/flow/HintController.h"
#include "game/flow/UndoController.h"
#include "game/analytics/AnalyticsController.h"
#include "game/analytics/FacebookController.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraRig.h"
#include "game/settings/AudioController.h"
#include "game/settings/ButtonController.h"
#include "game/settings/HapticFeedbackController.h"
#include "game/settings/ToggleHandler.h"
#include "game/ui/MainScreens.h"
#include "game/ui/SaveNoticeView.h"
#include "game/ui/UIController.h"
#include "engine/audio/AudioSource.h"

namespace Vantrel::App {
namespace {

// Covers controllers that need no wiring beyond being added to their host. T must derive from
// Controller, because the address of the new component is returned as one.
template <class T>
ControllerSlot Slot(const char* name) {
  return {name, [](MainSceneContext&, Eng::SceneObject& host) -> Controller* { return &host.AddComponent<T>(); }};
}

}  // namespace

// Built in this order, before any controller.
const std::vector<ScenePart>& SceneParts() {
  // Filled on the first call and kept until the program ends, so the returned reference stays
  // valid for callers.
  static const std::vector<ScenePart> parts = {
      {"LevelParent",
       [](MainSceneContext& c) { c.gameData.levelParent = &c.scene.CreateObject("LevelParent"); }},
      {"NavigationKeeper",
       [](MainSceneContext& c) {
         c.gameData.aStarElement =
             &c.scene.CreateObject("NavigationKeeper").AddComponent<Vantrel::Scripts::A_Star::AStarElement>();
       }},
      {"CoinCounter",
       [](MainSceneContext& c) {
         Eng::SceneObject& counter = c.scene.CreateObject("CoinCounter");
         auto& coins = counter.AddComponent<Vantrel::Scripts::Elements::CoinElement>();
         Eng::SceneObject& target = c.scene.CreateObject("CoinTarget", &counter.transform());
         // The target is a child of the counter, which is still at the place it was created with
         // when this position is set.
         target.transform().SetPosition({140.0f, 1800.0f, 0.0f});  // screen pixels: the counter's icon
         coins.target = &target;
         // The flying coin; the gameplay screen gives it its picture.
         auto coin = std::make_shared<Eng::Template>();
         // The template is held by a shared pointer, so it lives on through the coin component
         // after this lambda returns.
         coin->AddNode("FlyingCoin");
         coins.animatedCoinPrefab = coin;
         c.gameData.coinElement = &coins;
       }},
      {"TargetArrow",
       [](MainSceneContext& c) {
         Eng::SceneObject& arrow = c.scene.CreateObject("TargetArrow");
         Vantrel::Board::Look::TargetArrow(arrow);
         // Built in full but switched off; gameData.arrowObj is kept so that the arrow can be
         // reached later without a search.
         arrow.SetActive(false);
         c.gameData.arrowObj = &arrow;
       }},
      {"CameraRig",
       [](MainSceneContext& c) { Vantrel::Scripts::Elements::BuildCameraRig(c.scene, c.gameData); }},
      {"Screens", [](MainSceneContext& c) { Vantrel::Scripts::UI::BuildScreens(c.scene, c.gameData, c.stageData); }},
      // camera rig (cameraTransform, cameraParent), canvas and screens, navigation keeper
      // (aStarElement), coin counter (coinElement), arrowObj, winPlayer/defeatPlayer/winCamera
  };
  return parts;
}

// The delivery order. A controller joins the game with one line at its place here.
const std::vector<ControllerSlot>& ControllerSlots() {
  using namespace Vantrel::Scripts::ControllerRelated;
  // BuildMainScene appends the controllers to the application's list in this order, so moving a
  // line here changes their place in delivery. Slots with a lambda of their own connect the
  // controller to scene parts that already exist.
  static const std::vector<ControllerSlot> slots = {
      Slot<MainController>("MainController"),
      Slot<ProgressController>("ProgressController"),
      {"SaveLoadController",
       [](MainSceneContext& c, Eng::SceneObject& host) -> Controller* {
         auto& save = host.AddComponent<SaveLoadController>();
         // The notice is built here and not in SceneParts, so it exists as soon as the controller
         // that holds it does.
         save.notice = &Vantrel::Scripts::UI::BuildSaveNotice(c.scene);
         return &save;
       }},
      Slot<GameController>("GameController"),
      Slot<UndoController>("UndoController"),
      {"HintController",
       [](MainSceneContext& c, Eng::SceneObject& host) -> Controller* {
         auto& hints = host.AddComponent<HintController>();
         // Depends on the "Screens" part having run. If no ScreensRoot is found, both views are
         // left as the component set them and the controller still joins the list.
         if (auto* screens = c.scene.FindObjectOfType<Vantrel::Scripts::UI::ScreensRoot>(true)) {
           hints.gameplayView = screens->gameplay;
           hints.tutorialView = screens->tutorial;
         }
         return &hints;
       }},
      Slot<PauseResumeController>("PauseResumeController"),
      Slot<PositionRegistryController>("PositionRegistryController"),
      Slot<GridController>("GridController"),
      {"CameraController",
       [](MainSceneContext& c, Eng::SceneObject& host) -> Controller* {
         auto& camera = host.AddComponent<CameraController>();
         // Runs after the "CameraRig" part, so the connection is made against a scene that already
         // has its rig.
         Vantrel::Scripts::Elements::ConnectCameraController(camera, c.scene);
         return &camera;
       }},
      {"UIController",
       [](MainSceneContext& c, Eng::SceneObject& host) -> Controller* {
         auto& ui = host.AddComponent<UIController>();
         // The same lookup as for the hints: without screens the controller is still returned,
         // only unconnected.
         if (auto* screens = c.scene.FindObjectOfType<Vantrel::Scripts::UI::ScreensRoot>(true))
           Vantrel::Scripts::UI::ConnectScreens(ui, *screens);
         return &ui;
       }},
      Slot<ButtonController>("ButtonController"),
      Slot<HapticFeedbackController>("HapticFeedbackController"),
      {"ToggleHandler",
       [](MainSceneContext& c, Eng::SceneObject& host) -> Controller* {
         auto& toggles = host.AddComponent<ToggleHandler>();
         if (auto* screens = c.scene.FindObjectOfType<Vantrel::Scripts::UI::ScreensRoot>(true))
           Vantrel::Scripts::UI::ConnectToggles(toggles, *screens);
         return &toggles;
       }},
      {"AudioController",
       [](MainSceneContext& c, Eng::SceneObject& host) -> Controller* {
         auto& audio = host.AddComponent<AudioController>();
         // Makes one child object with its own AudioSource per sound, so each keeps its own clip,
         // volume and loop setting. The music flag sets both looping and playing on wake, so the
         // effects, which leave it false, stay silent until something plays them.
         auto source = [&](const char* name, const char* file, float volume, bool music = false) {
           auto& s = c.scene.CreateObject(name, &host.transform()).AddComponent<Eng::AudioSource>();
           s.clip = Eng::AudioClip::LoadShared(ContentFolder() + "/sounds/" + file);
           s.SetLoop(music);
           s.SetVolume(volume);
           // Set after the component is added, which is in time because the open batch holds back
           // waking until the whole scene is built.
           s.playOnAwake = music;
           return &s;
         };
         // The board's sounds sit under the music: frequent ones (steps) quietest.
         audio.audios = {{AudioType::BackgroundMusic, source("BackgroundMusic", "music.wav", 0.5f, true)},
                         {AudioType::Button, source("ButtonClick", "click.wav", 0.8f)},
                         {AudioType::Step, source("StepSound", "step.wav", 0.45f)},
                         {AudioType::BlockSlide, source("SlideSound", "slide.wav", 0.6f)},
                         {AudioType::BlockDrop, source("DropSound", "drop.wav", 0.7f)},
                         {AudioType::Splash, source("SplashSound", "splash.wav", 0.7f)},
                         {AudioType::Switch, source("SwitchSound", "switch.wav", 0.6f)},
                         {AudioType::Spikes, source("SpikesSound", "spikes.wav", 0.6f)},
                         {AudioType::Alarm, source("AlarmSound", "alarm.wav", 0.6f)},
                         {AudioType::GameWin, source("WinSound", "win.wav", 0.7f)},
                         {AudioType::Gameover, source("LoseSound", "lose.wav", 0.7f)}};
         return &audio;
       }},
      Slot<AnalyticsController>("AnalyticsController"),
      Slot<GameAnalyticsController>("GameAnalyticsController"),
      Slot<FacebookController>("FacebookController"),
  };
  return slots;
}

const std::vector<SceneEntry>& SceneRegistry() {
  // The two demonstration builders ignore the config and the error text, cannot report failure,
  // and leave the caller's MainScene untouched. A new scene needs only an entry here to be found
  // by FindScene and listed by KnownScenes.
  static const std::vector<SceneEntry> scenes = {
      {"main", BuildMainScene},
      {"astar-demo",
       [](Eng::Scene& scene, const MainSceneConfig&, MainScene&, std::string&) {
         Demo::BuildAStarDemo(scene);
         return true;
       }},
      {"render-demo",
       [](Eng::Scene& scene, const MainSceneConfig&, MainScene&, std::string&) {
         Eng::BuildRenderDemo(scene);
         return true;
       }},
  };
  return scenes;
}

// The match is exact, including case. The pointer leads into the static registry, so it stays
// valid after the call; null means the name is unknown.
const SceneEntry* FindScene(const std::string& name) {
  for (const SceneEntry& e : SceneRegistry())
    if (e.name == name) return &e;
  return nullptr;
}

// Returns copies in registry order: main, astar-demo, render-demo.
std::vector<std::string> KnownScenes() {
  std::vector<std::string> names;
  for (const SceneEntry& e : SceneRegistry()) names.push_back(e.name);
  return names;
}

// The order of steps matters: containers before content, content before the single-level choice,
// parts before controllers. On failure `out` is not written, so it still holds what the caller
// passed in.
bool BuildMainScene(Eng::Scene& scene, const MainSceneConfig& config, MainScene& out, std::string& error) {
  using ProjectUtility::Engine::Editable::DataRelated::LevelCommonData;
  // Nothing wakes until the whole scene is there, as when a saved scene is loaded.
  scene.BeginBatch();
  Eng::SceneObject& root = scene.CreateObject("ApplicationGame");
  ApplicationGame& app = root.AddComponent<ApplicationGame>();
  app.notificationCenter = &root.AddComponent<NotificationCenter>();
  app.coroutineHandler = &root.AddComponent<CoroutineHandler>();
  auto& levelCommonData = root.AddComponent<LevelCommonData>();
  auto& gameData = root.AddComponent<GameData>();
  auto& stageData = root.AddComponent<StageData>();
  auto& timerData = root.AddComponent<TimerData>();
  // The save/load controller finds the progress beside commonData.
  app.commonData = &levelCommonData;
  // Both pointers lead to the same component, so a change made through one is seen through the
  // other.
  app.levelCommonData = &levelCommonData;
  app.gameData = &gameData;
  app.stageData = &stageData;
  app.timerData = &timerData;

  const std::string content = config.contentFile.empty() ? DefaultContentFile() : config.contentFile;
  if (!LoadGameContent(content, stageData, levelCommonData, timerData, error)) {
    // The batch opened above has to be closed on this early return too, or the scene would be left
    // with it open.
    scene.EndBatch();
    return false;
  }
  // Must follow LoadGameContent, since the loop below compares the file with the stages just
  // loaded.
  if (!config.levelFile.empty()) {
    ProjectUtility::Engine::Editable::DataRelated::StageInfo only;
    only.levelFile = config.levelFile;
    // The path serves as the name for a file that is not in the stage list; a match below replaces
    // it.
    only.name = config.levelFile;
    // A level of the stage list keeps its entry's tutorial flag and its name, so it plays
    // (and keeps its results) as in the game.
    for (const auto& stage : stageData.stages) {
      std::error_code ec;
      // Compares the files themselves and not their spelling, so "levels/a.json" and
      // "./levels/a.json" match. With the error code passed in, a missing file gives false instead
      // of an exception. The loop does not stop at a match, so if two entries share a file the
      // later one decides.
      if (std::filesystem::equivalent(stage.levelFile, config.levelFile, ec)) {
        only.isTutorialAvailable = stage.isTutorialAvailable;
        only.name = stage.name;
      }
    }
    // Replaced only after the loop, which was still walking the old list.
    stageData.stages = {only};
    stageData.chapters = {{"Levels", 0}};
    stageData.oneLevel = true;
    // Called once the shortened list, the chapters and the flag are in place, so it does not work
    // from the full list.
    stageData.UpdateLevelNo();
    levelCommonData.fallBackLevel = 0;
  }

  Eng::SceneObject& controllerObject = scene.CreateObject("Controllers", &root.transform());
  app.controllerObject = &controllerObject;
  // Holds references only and lives until this function returns, so a builder may use it during
  // its call but must not keep it.
  MainSceneContext context{scene, config, app, root, controllerObject, gameData, levelCommonData, stageData, timerData};
  for (const ScenePart& part : SceneParts()) part.build(context);

  // Clears pointers left from an earlier build, since the loop below only appends.
  out = MainScene{};
  for (const ControllerSlot& slot : ControllerSlots()) {
    Eng::SceneObject& host = scene.CreateObject(slot.name, &controllerObject.transform());
    // A slot may return null: its host object then stays in the scene, but no controller is listed
    // for it.
    if (Controller* c = slot.make(context, host)) {
      app.controllers.push_back(c);
      // A separate copy of the list. Controllers added to the application later, such as the
      // script runner's recorder, do not appear in this one.
      out.controllers.push_back(c);
    }
  }
  // Closed only now, so components that wake here find the application's pointers set and its
  // controller list complete.
  scene.EndBatch();
  out.app = &app;
  out.root = &root;
  return true;
}

}  // namespace Vantrel::App
