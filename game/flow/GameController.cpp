#include "game/flow/GameController.h"

#include "app/ScriptHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "game/agent/AStarAI.h"
#include "game/agent/AStarElement.h"
#include "game/board/BoatElement.h"
#include "game/board/CoinElement.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/board/LevelFile.h"
#include "game/board/Obstacle.h"
#include "game/flow/LevelCommonData.h"

#include "game/ui/TutorialElement.h"
#include "game/flow/GameAccess.h"

namespace Vantrel::Scripts::ControllerRelated {

using Elements::GridTile;
using Elements::LevelElement;
using EnumRelated::GridType;
using ProjectUtility::Engine::Core::Utility::ComponentExtensions;
using ProjectUtility::Engine::Core::Utility::D;

namespace {
using Vantrel::Scripts::Game::Data;
}  // namespace

namespace {
// Where a player would touch to tap the piece on a cell: the block standing there, else the
// tile; a point of the piece's top that the main camera sees before anything else (a block
// in front of a tile hides part of it), the centre when none is.
Eng::Vec3 TapPointOf(GridTile& tile) {
  Eng::SceneObject* piece = &tile.gameObject();
  if (Elements::Obstacle* block = tile.obstacle.Get())
    if (Eng::Collider* c = block->GetCollider(); c && c->enabled()) piece = &block->gameObject();
  Eng::Collider* col = piece->GetComponent<Eng::Collider>();
  const Eng::Vec3 at = piece->transform().position();
  if (!col) return at;
  const Eng::Bounds b = col->bounds();
  const Eng::Vec3 centre(at.x, b.max.y, at.z);
  Eng::Camera* cam = Eng::Camera::main();
  Eng::PhysicsWorld* world = piece->scene().FindService<Eng::PhysicsWorld>();
  if (!cam || !world) return centre;
  const float reach = 0.45f * std::min(b.max.x - b.min.x, b.max.z - b.min.z);
  static const Eng::Vec2 kOffsets[] = {{0, 0}, {0, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  for (const Eng::Vec2& o : kOffsets) {
    const Eng::Vec3 p = centre + Eng::Vec3(o.x * reach, 0.0f, o.y * reach);
    const Eng::Vec3 screen = cam->WorldToScreenPoint(p);
    if (screen.z <= 0.0f) continue;
    Eng::RaycastHit hit;
    const uint32_t pickable = ~(1u << Eng::Layers::IgnoreRaycast) & cam->cullingMask;
    if (world->Raycast(cam->ScreenPointToRay({screen.x, screen.y}), hit, cam->farClipPlane, pickable,
                       Eng::TriggerQuery::Collide)) {
      Eng::SceneObject* first = hit.gameObject ? hit.gameObject : hit.collider ? &hit.collider->gameObject() : nullptr;
      if (first == piece) return p;
    }
  }
  return centre;
}
}  // namespace

void GameController::Awake() {
  // Lets scripts and tests tap a board coordinate on whatever level is on the board.
  Vantrel::App::SetCellToWorld([](const Eng::Vec2i& cell) -> std::optional<Eng::Vec3> {
    GameData* gd = Data();
    LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
    Elements::GridElements* grid = level ? level->gridElements.Get() : nullptr;
    GridTile* tile = grid ? grid->GetGrid(cell.x, cell.y) : nullptr;
    if (!tile) return std::nullopt;
    return TapPointOf(*tile);
  });
}

void GameController::OnDestroy() { Vantrel::App::SetCellToWorld(nullptr); }

std::shared_ptr<const Eng::Template> GameController::StageTemplate(StageInfo& stage, std::string* error) {
  if (stage.levelPrefab) return stage.levelPrefab;
  if (stage.levelFile.empty()) {
    if (error) *error = "a stage entry names no level file";
    return nullptr;
  }
  Levels::LevelLoad load = Levels::LevelFile::Load(stage.levelFile);
  if (!load) {
    if (error) *error = load.error;
    return nullptr;
  }
  stage.levelPrefab = Board::LevelBuilder::Build(*load.level);
  return stage.levelPrefab;
}

void GameController::CreateStage() {
  // A request while another is still waiting for its frame (two resets in one frame) would
  // put a second copy beside the first, left on the board for good. Both would build the
  // same CurrentLevel, so the later request alone goes on.
  StopRoutine(createRoutine_);
  createRoutine_ = StartRoutine(CreateStageCo());
}

Eng::Routine GameController::CreateStageCo() {
  co_await Eng::NextFrame{};
  if (BuildStage())
    if (ApplicationGame* app = App()) app->Notify(Notification::StageSetComplete);
}

bool GameController::BuildStage() {
  ApplicationGame* app = App();
  GameData* gd = app ? app->GetGameData() : nullptr;
  StageData* stages = app ? app->GetStageData() : nullptr;
  auto* saved = app ? app->GetLevelData() : nullptr;
  if (!gd || !stages || !saved) return false;
  // One level on the board at a time: a creation request that no reset came before (a
  // stray CreateGameStage, or one sent twice) finds the level still there and leaves it.
  if (gd->currentLevelElement) {
    Eng::Log::Warning("a level is already on the board; the request to build another is ignored");
    return false;
  }
  int index = saved->CurrentLevel();
  if (index < 0 || index >= static_cast<int>(stages->stages.size())) {
    Eng::Log::Error("no stage entry " + std::to_string(index) + " in a stage list of " +
                    std::to_string(stages->stages.size()));
    return false;
  }
  StageInfo& stage = stages->stages[static_cast<size_t>(index)];
  std::string error;
  std::shared_ptr<const Eng::Template> prefab = StageTemplate(stage, &error);
  if (!prefab) {
    // A broken level is not played: the player is told and offered the next one.
    Eng::Log::Error(error);
    NotificationParam failed(Mode::stringData);
    failed.stringData->push_back(error);
    app->Notify(Notification::LevelLoadFailed, &failed);
    return false;
  }
  Eng::Transform* parent = gd->levelParent ? &gd->levelParent->transform() : nullptr;
  Eng::TemplateInstance copy = prefab->Instantiate(scene(), parent);
  Eng::SceneObject* root = copy.root();
  if (!root) return false;
  // The old level went at once in the reset, so the copy is the parent's only child.
  root->transform().SetLocalScale(Eng::Vec3(1.0f));
  LevelElement* level = root->GetComponent<LevelElement>();
  if (!level) return false;
  gd->currentLevelElement = level;
  gd->levelMoves = 0;
  gd->levelTaps = 0;
  gd->parCoinsWon = 0;
  Board::LevelBuilder::Prepare(*level);

  GridTile* start = level->playerTile.Get();
  A_Star::AStarAI* agent = level->aStarAI.Get();
  gd->currentTile = start;
  if (start) start->SetPlayer(agent);
  if (agent) agent->currentTile = start;
  aStarAI = agent;
  boatElement = level->boatElement;
  saved->IsTutorialOver(!stage.isTutorialAvailable);
  return true;
}

void GameController::ClearStage() {
  GameData* gd = Data();
  if (!gd) return;
  if (LevelElement* level = gd->currentLevelElement.Get()) scene().DestroyImmediate(level->gameObject());
  gd->isClicked = false;
  gd->canMove = false;
  gd->isCameraRotating = false;
  gd->isDieForLOS = false;
  gd->playEnd = GameData::PlayEnd::None;
  ComponentExtensions::Hide(gd->arrowObj);
}

void GameController::ResetStageData() {
  ClearStage();
  if (ApplicationGame* app = App()) app->Notify(Notification::CreateGameStage);
}

void GameController::RebuildStage() {
  // No intro and no start tap: the level is at once as it was at its start, in play.
  StopRoutine(createRoutine_);
  ClearStage();
  if (BuildStage()) OpenPlay();
}

void GameController::OpenPlay() {
  GameData* gd = Data();
  if (!gd) return;
  LevelElement* level = gd->currentLevelElement.Get();
  gd->canMove = gd->playEnd == GameData::PlayEnd::None;
  ApplicationGame* app = App();
  auto* saved = app ? app->GetLevelData() : nullptr;
  if (saved && !saved->IsTutorialOver() && level && level->tutorialElement) level->tutorialElement->ShowArrow();
  if (level && level->playerTile) level->playerTile->ShowTutorial();
  // A block beside the start invites its push from the first moment, as after a walk.
  if (level) level->CheckNeighbourPlayer();
}

void GameController::HideTargetTutorial() {
  GameData* gd = Data();
  Eng::SceneObject* arrow = gd ? gd->arrowObj.Get() : nullptr;
  if (!arrow) return;
  Eng::Tweens::Kill(arrow->transform());
  ComponentExtensions::Hide(arrow);
}

void GameController::ShowTargetTutorial() {
  GameData* gd = Data();
  Eng::SceneObject* arrow = gd ? gd->arrowObj.Get() : nullptr;
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!arrow || !level || !level->endTarget) return;
  Eng::Tweens::Kill(arrow->transform());
  arrow->transform().SetPosition(level->endTarget->transform().position() + Eng::Vec3(0.0f, 7.0f, 0.0f));
  ComponentExtensions::Show(arrow);
  Eng::Tweens::MoveLocalY(arrow->transform(), arrow->transform().position().y - 1.0f, 0.3f)
      .SetLoops(-1, Eng::LoopType::Yoyo);
}

void GameController::OnGridTileHit(NotificationParam* param) {
  ApplicationGame* app = App();
  GameData* gd = Data();
  auto* saved = app ? app->GetLevelData() : nullptr;
  if (!gd || !saved) return;
  GridTile* next = gd->nextTile.Get();
  if (!saved->IsTutorialOver()) {
    if (next && next->gridType == GridType::Target) saved->IsTutorialOver(true);
    if (!gd->isRotTutorialDone) app->Notify(Notification::ShowTutorial);
  }
  A_Star::AStarAI* agent = aStarAI.Get();
  if (next && next->gridType == GridType::Obstacle) {
    if (agent) agent->UpdateGraph(next->GetCollider(), true);
    // Whether the cell the block would go onto is walkable; a hit without that word (no
    // sender does this) is taken as "not walkable", so the character still walks.
    bool beyondWalkable = param && param->boolData && !param->boolData->empty() && param->boolData->front();
    if (!beyondWalkable) {
      HideTargetTutorial();
      if (agent) agent->OnSearchpath(A_Star::AStarAI::PathCause::Tap);
    }
  } else if (agent) {
    agent->OnSearchpath(A_Star::AStarAI::PathCause::Tap);
  }
  LevelElement* level = gd->currentLevelElement.Get();
  if (level && level->tutorialElement) level->tutorialElement->HideArrowAnimation();
}

void GameController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  switch (notification) {
    case Notification::PlayGame: {
      D::Log("play game");
      if (!gd) return;
      gd->levelStartTime = static_cast<float>(Eng::Time::unscaledTime);
      ApplicationGame* app = App();
      auto* saved = app ? app->GetLevelData() : nullptr;
      // The coins won on the level are counted from its start (the result screen shows them,
      // an undo takes them back): a coin of the attempt before, still flying, lands first.
      if (gd->coinElement) gd->coinElement->EndFlights(true);
      if (saved) saved->CoinsOnLevel(0);
      OpenPlay();
      break;
    }
    case Notification::MoveUndone: {
      RebuildStage();
      break;
    }
    case Notification::LevelComplete:
      D::Log("Level Complete ");
      break;
    case Notification::CreateGameStage:
      CreateStage();
      break;
    case Notification::ResetStageData:
      ResetStageData();
      break;
    case Notification::GridTileHit:
      OnGridTileHit(param);
      break;
    case Notification::PathComplete:
      if (gd) gd->canMove = gd->playEnd == GameData::PlayEnd::None;
      if (level) level->CheckNeighbourPlayer();
      break;
    case Notification::TargetComplete:
      if (boatElement && aStarAI) boatElement->BoatAnimation(&aStarAI->transform());
      if (level && level->tutorialElement) level->tutorialElement->HideTutorial();
      break;
    case Notification::UnlockGrid:
      if (aStarAI && param && param->vector3Data && !param->vector3Data->empty()) {
        Eng::SceneObject* block =
            param->gameObjectData && !param->gameObjectData->empty() ? param->gameObjectData->front().Get() : nullptr;
        aStarAI->UnlockGrid(param->vector3Data->front(), block);
      }
      if (level) level->CheckNeighbourPlayer();
      break;
    case Notification::GridMoveUpdate:
      if (gd && gd->aStarElement && param && param->vector3Data && param->vector3Data->size() >= 2)
        gd->aStarElement->UpgradeGridAfterMove((*param->vector3Data)[0], (*param->vector3Data)[1]);
      break;
    case Notification::HitObstacle: {
      if (aStarAI) aStarAI->PushAnimation();
      auto hitParam = std::make_shared<NotificationParam>();
      const Eng::GridNode* node = nullptr;
      if (param && param->objectData && !param->objectData->empty()) node = param->objectData->front().As<Eng::GridNode>();
      if (node) D::Log("hit obs=====", node->walkable);
      hitParam->boolData->push_back(node ? node->walkable : false);
      if (ApplicationGame* app = App()) app->Notify(Notification::GridTileHit, hitParam.get());
      break;
    }
    case Notification::ResetObstacle:
      if (level) level->ResetObstacleColor();
      break;
    case Notification::DieForLOS:
      if (gd) gd->canMove = false;
      if (aStarAI) aStarAI->DieForLos();
      if (level && level->tutorialElement) {
        level->tutorialElement->HideTutorial();
        level->tutorialElement->HideArrowAnimation();
      }
      break;
    default:
      break;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
