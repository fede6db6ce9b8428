#include "tools/level/GameProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <optional>
#include <filesystem>
#include <random>
#include <sstream>

#include "app/ScriptHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/storage/Storage.h"
#include "framework/Framework.h"
#include "game/agent/AStarAI.h"
#include "game/agent/AStarElement.h"
#include "engine/nav/Pathfinder.h"
#include "game/agent/FieldOfView.h"
#include "game/board/CoinElement.h"
#include "game/board/GridAction.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"

namespace Vantrel::Tools {
namespace {

using Scripts::Elements::GridTile;
using Scripts::Elements::LevelElement;
using Scripts::Elements::Obstacle;

// Expresses v as a whole number of steps, so small float noise mostly disappears before values are
// compared. With a step of 0.25, 1.98 gives 7.92 and 2.03 gives 8.12, and both become 8.
long Round(float v, float step) { return std::lround(v / step); }

}  // namespace

GameProbe::GameProbe(std::string levelFile, Eng::Vec2i window) : levelFile_(std::move(levelFile)), window_(window) {}

GameProbe::~GameProbe() {
  // The scene goes before the folder it was given for storage. The error code overload keeps a
  // failed removal from throwing out of the destructor.
  scene_.reset();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

bool GameProbe::Boot(std::string& error) {
  // As `vantrel --headless`: fixed frames, seed 1, no renderer; the screen is the window's.
  Eng::Time::Reset();
  Eng::Random::Seed(1);
  Eng::Log::SetQuiet(true);
  Eng::Screen::width = window_.x;
  Eng::Screen::height = window_.y;
  std::random_device rd;
  folder_ = (std::filesystem::temp_directory_path() / ("vantrel-level-" + std::to_string(rd()) + std::to_string(rd())))
                .string();
  Eng::Storage::CreateDirectories(folder_);
  Eng::Storage::SetDataFolder(folder_);
  scene_ = std::make_unique<Eng::Scene>();
  scene_->Service<Eng::Renderer>().SetBackend(nullptr);
  App::MainSceneConfig config;
  config.levelFile = levelFile_;
  if (!App::BuildMainScene(*scene_, config, main_, error)) return false;
  recorder_ = &scene_->CreateObject("ProbeRecorder").AddComponent<App::BusRecorder>();
  main_.app->controllers.insert(main_.app->controllers.begin(), recorder_);
  for (int i = 0; i < 60 * 15 && !started_; ++i) Frame();
  if (!started_) {
    error = levelFile_ + ": the level's intro did not finish (no LevelStartCamComplete within 15 s)";
    return false;
  }
  main_.app->Notify(ProjectUtility::Engine::Core::ApplicationGame::Notification::PlayGame);
  return true;
}

void GameProbe::Frame() {
  scene_->Step(1.0f / 60.0f);
  Tally();
}

void GameProbe::Wait(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

void GameProbe::Tally() {
  using N = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  if (!recorder_) return;
  // Only what arrived since the last look: the record grows all through a search.
  for (; tallied_ < recorder_->received.size(); ++tallied_) {
    const N n = recorder_->received[tallied_].notification;
    started_ = started_ || n == N::LevelStartCamComplete;
    won_ = won_ || n == N::TargetComplete;
    lost_ = lost_ || n == N::DieForLOS || n == N::DieForNoPath || n == N::GameOver;
    resets_ += n == N::ResetStageData;
  }
}

bool GameProbe::won() const { return won_; }
bool GameProbe::lost() const { return lost_; }

Move GameProbe::Tap(const Eng::Vec2i& cell) {
  Move move;
  auto& input = scene_->Service<Eng::Input>();
  // As the script runner's tapcell: the cell's world point through the main camera, pressed
  // after one frame, held for one, released where the cell then is.
  auto point = [&]() -> std::optional<Eng::Vec2> {
    const App::CellToWorld& hook = App::GetCellToWorld();
    if (!hook) return std::nullopt;
    auto world = hook(cell);
    Eng::Camera* camera = Eng::Camera::main();
    if (!world || !camera) return std::nullopt;
    const Eng::Vec3 s = camera->WorldToScreenPoint(*world);
    // A cell beside the screen's edge still takes the tap, as the script runner's tapcell
    // does: the player can pan the view to it. What covers a cell on the screen (a block,
    // the overlay's buttons) takes the tap instead, as for the player.
    if (s.z <= 0.0f) return std::nullopt;
    return Eng::Vec2(s.x, s.y);
  };
  auto down = point();
  if (!down) return move;  // no such cell now, or out of view: nothing happens
  const int resets = resets_;
  input.FeedPointerDown(0, *down, true);
  Frame();
  auto up = point();
  input.FeedPointerUp(0, up ? *up : *down);

  // The guards of the level (a tap never adds or removes one).
  std::vector<LineOfSight::FieldOfView*> guards;
  if (GameData* gd = main_.app->GetGameData(); gd && gd->currentLevelElement)
    guards = gd->currentLevelElement->gameObject().GetComponentsInChildren<LineOfSight::FieldOfView>();
  const int limit = static_cast<int>(kStuckSeconds * 60.0f);
  int still = 0;
  uint64_t last = MotionHash();
  for (int f = 1; f <= limit; ++f) {
    Frame();
    move.frames = f;
    move.brushed = move.brushed || (!guards.empty() && NearCone(guards));
    if (won()) return move.outcome = Outcome::Won, move;
    if (lost()) return move.outcome = Outcome::Lost, move;
    if (resets_ > resets) return move.outcome = Outcome::Restart, move;
    const uint64_t now = MotionHash();
    still = now == last ? still + 1 : 0;
    last = now;
    GameData* gd = main_.app->GetGameData();
    const bool open = gd && gd->canMove;
    const size_t pending = scene_->delayedCalls().Count();
    // At rest: input open, nothing moved for a while and nothing waiting to happen. A
    // delayed call that never comes due must not hold the search forever.
    // A piece of the board under a tween is on its way, however slowly an eased move creeps
    // at its end.
    if (open && ((still >= kRestFrames && pending == 0 && !BoardTweening()) || still >= 180)) return move;
  }
  move.outcome = Outcome::Stuck;
  return move;
}

uint64_t GameProbe::MotionHash() const {
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](long v) {
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  };
  if (!level) return h;
  // Each piece's place and turn against its parent: anything that moves changes one.
  std::vector<Eng::Transform*> stack{&level->transform()};
  while (!stack.empty()) {
    Eng::Transform* t = stack.back();
    stack.pop_back();
    const Eng::Vec3& p = t->localPosition();
    mix(Round(p.x, 0.001f));
    mix(Round(p.y, 0.001f));
    mix(Round(p.z, 0.001f));
    const Eng::Quat& q = t->localRotation();
    mix(Round(q.x, 0.0002f));
    mix(Round(q.y, 0.0002f));
    mix(Round(q.z, 0.0002f));
    mix(Round(q.w, 0.0002f));
    mix(t->gameObject().activeSelf());
    for (Eng::Transform* child : t->children()) stack.push_back(child);
  }
  return h;
}

bool GameProbe::BoardTweening() const {
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return false;
  const Eng::TweenManager& tweens = Eng::TweenManager::Of(*scene_);
  std::vector<Eng::Transform*> stack{&level->transform()};
  while (!stack.empty()) {
    Eng::Transform* t = stack.back();
    stack.pop_back();
    if (tweens.IsTweening(t)) return true;
    for (Eng::Transform* child : t->children()) stack.push_back(child);
  }
  return false;
}

bool GameProbe::NearCone(const std::vector<LineOfSight::FieldOfView*>& guards) const {
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  auto* agent = level ? level->aStarAI.Get() : nullptr;
  if (!agent) return false;
  const Eng::Vec3 at = agent->transform().position();
  for (auto* fov : guards) {
    // The cone as the game draws it this frame: the guard's eye and the end of every ray.
    std::vector<Eng::Vec2> fan;
    const Eng::Vec3 eye = fov->transform().position();
    fan.emplace_back(eye.x, eye.z);
    for (const Eng::Vec3& p : fov->fanPoints()) fan.emplace_back(p.x, p.z);
    if (Eng::Math::NearPolygon({at.x, at.z}, fan, kConeMargin)) return true;
  }
  return false;
}

Scripts::Elements::BoardState GameProbe::State() const {
  GameData* gd = main_.app->GetGameData();
  return gd ? Scripts::Elements::BoardState::Read(*gd) : Scripts::Elements::BoardState{};
}

namespace {
// Blocks at rest on a tile (not dropped, sunk or become floor).
std::vector<Obstacle*> RestingBlocks(LevelElement& level) {
  std::vector<Obstacle*> out;
  for (auto* o : level.gameObject().GetComponentsInChildren<Obstacle>(false))
    if (!o->isDropInWater && !o->isFloor() && o->gridTile) out.push_back(o);
  return out;
}
}  // namespace

std::vector<Eng::Vec2i> GameProbe::WalkCells(const Scripts::Elements::BoardState& state) const {
  std::vector<Eng::Vec2i> out;
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level || !state.valid) return out;
  auto add = [&](const Eng::Vec2i& c) {
    if (c.x >= 0 && c != state.cell && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  };
  // Every tile of every other region: the way a walk takes depends on where it ends, so two
  // tiles of one region can be reached past different stars or plates (or round a cone).
  for (size_t n = 0; n < state.regionOf.size(); ++n) {
    const int r = state.regionOf[n];
    if (state.special[n]) add(state.tileOf[n]);
    if (r >= 0 && r != state.characterRegion && state.tileOf[n].x >= 0) add(state.tileOf[n]);
  }
  // A plate pressed only by stopping on it.
  for (auto* a : level->gameObject().GetComponentsInChildren<Scripts::Elements::GridAction>(false)) {
    GridTile* t = a->holdTile.Get();
    if (t && (!a->isActivated || dynamic_cast<Scripts::Elements::SpikeGridAction*>(a))) add(t->currentGridIndex);
  }
  return out;
}

std::vector<Eng::Vec2i> GameProbe::RegionCells(const Scripts::Elements::BoardState& state, const Eng::Vec2i& near) const {
  std::vector<Eng::Vec2i> out;
  for (size_t n = 0; n < state.regionOf.size(); ++n)
    if (state.InCharacterRegion(static_cast<int>(n)) && state.tileOf[n].x >= 0) out.push_back(state.tileOf[n]);
  auto distance = [&](const Eng::Vec2i& c) { return std::abs(c.x - near.x) + std::abs(c.y - near.y); };
  std::stable_sort(out.begin(), out.end(), [&](const Eng::Vec2i& a, const Eng::Vec2i& b) { return distance(a) < distance(b); });
  return out;
}

std::vector<Eng::Vec2i> GameProbe::StandCells(const Scripts::Elements::BoardState& state) const {
  std::vector<Eng::Vec2i> out;
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  Scripts::A_Star::AStarElement* keeper = gd ? gd->aStarElement.Get() : nullptr;
  if (!level || !keeper || !state.valid) return out;
  const Eng::GridGraph& graph = keeper->pathfinder().graph();
  for (Obstacle* o : RestingBlocks(*level)) {
    GridTile* under = o->gridTile.Get();
    for (GridTile* side : {under->forwardTile.Get(), under->backwardTile.Get(), under->leftTile.Get(), under->rightTile.Get()}) {
      if (!side || !side->gameObject().activeInHierarchy()) continue;
      const Eng::Vec2i c = graph.ClampedCell(side->transform().position());
      const int node = c.y * graph.width() + c.x;
      if (!state.InCharacterRegion(node)) continue;
      const Eng::Vec2i cell = side->currentGridIndex;
      if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
    }
  }
  return out;
}

std::vector<Eng::Vec2i> GameProbe::BlocksBeside(const Eng::Vec2i& cell) const {
  std::vector<Eng::Vec2i> out;
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return out;
  for (Obstacle* o : RestingBlocks(*level)) {
    GridTile* under = o->gridTile.Get();
    for (GridTile* side : {under->forwardTile.Get(), under->backwardTile.Get(), under->leftTile.Get(), under->rightTile.Get()})
      if (side && side->currentGridIndex == cell) {
        out.push_back(under->currentGridIndex);
        break;
      }
  }
  return out;
}

std::vector<Eng::Vec2i> GameProbe::LitCells() const {
  std::vector<Eng::Vec2i> out;
  GameData* gd = main_.app->GetGameData();
  Obstacle* selected = gd ? gd->selectedObstacle.Get() : nullptr;
  if (!selected) return out;
  for (auto& ref : selected->possibleTiles)
    if (GridTile* t = ref.Get()) out.push_back(t->currentGridIndex);
  return out;
}

// Counts tiles that hold a star object whether or not it is active, so stars already taken are
// included.
int GameProbe::StarCount() const {
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  int n = 0;
  if (level)
    for (auto* t : level->gameObject().GetComponentsInChildren<GridTile>(true)) n += t->starObj.Get() != nullptr;
  return n;
}

uint32_t GameProbe::StarsTaken() const {
  GameData* gd = main_.app->GetGameData();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  uint32_t bits = 0;
  int i = 0;
  if (level)
    for (auto* t : level->gameObject().GetComponentsInChildren<GridTile>(true)) {
      Eng::SceneObject* star = t->starObj.Get();
      if (!star) continue;
      // An inactive star counts as taken: with the first and third inactive the result is binary
      // 101, or 5. Stars past the 32nd have no bit, but i still advances.
      if (!star->activeInHierarchy() && i < 32) bits |= 1u << i;
      ++i;
    }
  return bits;
}

Eng::Vec2i GameProbe::CharacterCell() const {
  GameData* gd = main_.app->GetGameData();
  GridTile* tile = gd ? gd->currentTile.Get() : nullptr;
  // (-1, -1) stands for no current tile and cannot match a cell from TapCells, whose indices start
  // at 0.
  return tile ? tile->currentGridIndex : Eng::Vec2i(-1, -1);
}

}  // namespace Vantrel::Tools
