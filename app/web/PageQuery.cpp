// The page's window into the running game, for its browser test and its benchmarks: where a
// board cell or a widget is on the page, and the state a test checks (level, input gate,
// settings, coins, the save on disk, frames). Only the browser build has it; it reads
// through the game's static accessors and changes nothing.
//
//   Module.query('state')          -> {"frame":..,"sceneScale":..,"level":..,"canMove":..,"moves":..,"floor":[[x,y],..],"music":..,...}
//   Module.query('cell 4 3')       -> {"x":..,"y":..} in the page's CSS pixels
//   Module.query('widget NextButton') -> {"visible":true,"x":..,"y":..}
//   Module.query('map')            -> {"open":..,"stages":[{"open":..,"won":..,"stars":"1/2"|null,"par":..,
//                                      "current":..,"x":..,"y":..},..]} as the map shows each stage
#include <emscripten.h>

#include <sstream>
#include <string>

#include "app/ScriptHooks.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiSystem.h"
#include "framework/Framework.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/LevelMapView.h"
#include "game/ui/UiArt.h"

// clang-format off
// 0: CSS pixels per drawing-buffer pixel; 1, 2: the canvas's left and top on the page.
EM_JS(double, vantrel_canvas_metric, (int which), {
  var c = Module['canvas'];
  if (!c) return which === 0 ? 1 : 0;
  var r = c.getBoundingClientRect();
  return which === 0 ? (c.width ? r.width / c.width : 1) : which === 1 ? r.left : r.top;
});
EM_JS(void, vantrel_install_query, (), {
  Module['query'] = function(request) {
    var text = UTF8ToString(Module['ccall']('vantrel_query', 'number', ['string'], [request]));
    return JSON.parse(text);
  };
});
// clang-format on

namespace {

using Eng::Json;
using ProjectUtility::Engine::Core::GameElementRelated::GameElement;

// Engine pixels (origin bottom-left) to the page's CSS pixels (origin top-left), where a
// touch or a click lands.
Json PagePoint(const Eng::Vec2& p) {
  const double k = vantrel_canvas_metric(0);
  return Json{{"x", vantrel_canvas_metric(1) + p.x * k}, {"y", vantrel_canvas_metric(2) + (Eng::Screen::height - p.y) * k}};
}

Json State() {
  Json j;
  j["frame"] = Eng::Time::frameCount;
  j["time"] = Eng::Time::time;
  if (Eng::Scene* scene = Eng::Scene::Current())
    if (auto* renderer = scene->FindService<Eng::Renderer>()) j["sceneScale"] = renderer->sceneScale;
  auto* app = GameElement::App();
  if (!app) return j;
  if (auto* data = app->GetGameData()) {
    j["canMove"] = data->canMove;
    j["moves"] = data->levelMoves;
    if (auto* level = data->currentLevelElement.Get()) {
      using Vantrel::Scripts::EnumRelated::GridType;
      Json target = nullptr, floor = Json::array();
      if (auto* grid = level->gridElements.Get())
        for (const auto& tile : grid->allGrids) {
          if (!tile) continue;
          const Json at = Json::array({tile->currentGridIndex.x, tile->currentGridIndex.y});
          if (tile->gridType == GridType::Target) target = at;
          if (tile->gridType == GridType::Walkable) floor.push_back(at);
        }
      j["target"] = target;
      j["floor"] = floor;  // the cells one can walk on
    }
    if (auto* tile = data->currentTile.Get())
      j["character"] = Json::array({tile->currentGridIndex.x, tile->currentGridIndex.y});
  }
  if (auto* progress = app->GetLevelData()) {
    j["level"] = progress->CurrentLevel();
    j["coins"] = progress->Coins();
    j["music"] = progress->IsMusicOn();
    j["sfx"] = progress->IsSfxOn();
    j["vibration"] = progress->IsVibrationOn();
  }
  j["paused"] = app->IsGamePaused();
  std::string save;
  j["save"] = Eng::Storage::ReadText(Eng::Storage::PathFor("gameData.pel"), save) ? Json(save) : Json(nullptr);
  return j;
}

Json Cell(int x, int y) {
  const auto& hook = Vantrel::App::GetCellToWorld();
  Eng::Camera* camera = Eng::Camera::main();
  if (!hook || !camera) return nullptr;
  const auto world = hook({x, y});
  if (!world) return nullptr;
  const Eng::Vec3 s = camera->WorldToScreenPoint(*world);
  if (s.z <= 0.0f) return nullptr;
  return PagePoint({s.x, s.y});
}

Json Widget(const std::string& name) {
  auto* app = GameElement::App();
  Eng::SceneObject* w = app ? Eng::FindWidget(app->scene(), name) : nullptr;
  if (!w) return Json{{"visible", false}};
  Json j = PagePoint(Eng::WidgetCenter(*w));
  j["visible"] = true;
  return j;
}

bool Shown(const Eng::Ref<Eng::SceneObject>& o) { return o && o->activeInHierarchy(); }

// What the level map shows of each stage: a won stage is drawn green, a locked one carries
// the padlock.
Json Map() {
  using Vantrel::Scripts::UI::LevelMapView;
  auto* app = GameElement::App();
  auto* view = app ? app->scene().FindObjectOfType<LevelMapView>(true) : nullptr;
  if (!view) return nullptr;
  Json stages = Json::array();
  for (const LevelMapView::StageTile& t : view->tiles) {
    Json s = t.button ? PagePoint(Eng::WidgetCenter(t.button->gameObject())) : Json::object();
    s["open"] = t.button && t.button->interactable && !Shown(t.lock);
    s["won"] = t.face && t.face->color == Vantrel::Scripts::UI::Art::Palette::Leaf;
    s["stars"] = Shown(t.starRow) && t.stars ? Json(t.stars->text) : Json(nullptr);
    s["par"] = Shown(t.parMark);
    s["current"] = Shown(t.current);
    stages.push_back(s);
  }
  return Json{{"open", view->IsOpen()}, {"stages", stages}};
}

std::string g_answer;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* vantrel_query(const char* request) {
  std::istringstream in(request ? request : "");
  std::string what;
  in >> what;
  Json answer;
  if (what == "state") {
    answer = State();
  } else if (what == "cell") {
    int x = 0, y = 0;
    answer = (in >> x >> y) ? Cell(x, y) : Json(nullptr);
  } else if (what == "widget") {
    std::string name;
    answer = (in >> name) ? Widget(name) : Json(nullptr);
  } else if (what == "map") {
    answer = Map();
  } else {
    answer = Json{{"error", "unknown query: " + what}};
  }
  g_answer = answer.dump();
  return g_answer.c_str();
}

namespace {
// Installed before main() runs, so the page can ask as soon as the module is ready.
const bool g_installed = (vantrel_install_query(), true);
}  // namespace
