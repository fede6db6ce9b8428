#include "game/agent/AStarAI.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/Pathfinder.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/agent/AStarElement.h"
#include "game/agent/FieldOfView.h"
#include "game/agent/PushRules.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/board/NoWayMark.h"
#include "game/board/PathMark.h"

// The pieces of later levels: their calls compile in once their classes exist.
#include "game/board/Obstacle.h"
#include "game/board/GridAction.h"
#include "game/flow/GameAccess.h"
#include "game/settings/AudioController.h"

namespace Vantrel::Scripts::A_Star {

using Elements::GridTile;
using Elements::LevelElement;
using EnumRelated::GridType;
using ProjectUtility::Engine::Core::Utility::ComponentExtensions;
using ProjectUtility::Engine::Core::Utility::D;

namespace {
using Vantrel::Scripts::Game::Data;
using Vantrel::Scripts::Game::Send;
// Compares squared lengths, so two points count as equal when they are less than 0.00001 units
// apart.
bool SameVector(const Eng::Vec3& a, const Eng::Vec3& b) {
  Eng::Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
std::string Text(const Eng::Vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}
Eng::Pathfinder* Nav(Eng::Scene& scene) { return &scene.Service<Eng::Pathfinder>(); }
// How high the character's hop from the target onto the boat's deck rises over the line.
constexpr float kFinalHopHeight = 0.35f;
}  // namespace

void AStarAI::Awake() {
  seeker = gameObject().GetComponent<Eng::Seeker>();
  ComponentExtensions::Show(normalObj);
  ComponentExtensions::Hide(pushObj);
}

// --- walking

Eng::StepFilter AStarAI::ConeSteps() const {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return {};
  std::vector<Eng::Ref<LineOfSight::FieldOfView>> guards;
  for (LineOfSight::FieldOfView* g : level->gameObject().GetComponentsInChildren<LineOfSight::FieldOfView>())
    guards.emplace_back(g);
  if (guards.empty()) return {};
  return [guards](const Eng::GridNode& from, const Eng::GridNode& to) {
    for (const auto& g : guards)
      if (g && g->WatchesStep(from.position, to.position, Board::kCharacterRadius, Board::kCharacterHeight))
        return true;
    return false;
  };
}

void AStarAI::OnSearchpath(PathCause cause, int32_t tap) {
  GameData* gd = Data();
  GridTile* next = gd ? gd->nextTile.Get() : nullptr;
  if (!next) return;
  if (cause == PathCause::Tap && tap == 0) tap = gd->levelTaps;
  targetPosition = &next->gameObject();
  Eng::Vec3 to = next->transform().position();
  // With a block chosen, a tap is the destination of its push, and the last tap is the one
  // followed: a way found for an earlier tap is dropped, never read against the later tap's
  // tile. Walks are each taken in turn.
  const uint32_t search = ++searchSerial_;
  auto handler = [this, cause, tap, search](const Eng::PathPtr& p) {
    GameData* now = Data();
    const bool pushing = now && now->selectedObstacle && now->selectedObstacle->isMovable;
    if (pushing && search != searchSerial_) return;
    OnPathComplete(p, cause, tap);
  };
  // A tap means "go there", never "go there through a guard's sight": a walk keeps out of
  // every cone by whatever way round exists. A push goes where the player aimed it.
  const bool push = gd->selectedObstacle && gd->selectedObstacle->isMovable;
  Eng::StepFilter avoid = push ? Eng::StepFilter{} : ConeSteps();
  if (Eng::Seeker* s = seeker.Get()) s->StartPath(transform().position(), to, handler, this, std::move(avoid));
  else Nav(scene())->StartPath(transform().position(), to, handler, this, Eng::kAllTags, std::move(avoid));
}

void AStarAI::OnPathComplete(const Eng::PathPtr& p, PathCause cause, int32_t tap) {
  if (!p || p->error) {  // no way there: the character stays, input as it was
    ShowNoWay();
    return;
  }
  path = p;
  GameData* gd = Data();
  bool pushes = false;
  if (gd && gd->selectedObstacle && gd->selectedObstacle->isMovable) {
    if (!ApplyPushRules(cause, tap)) return;
    pushes = true;
  }
  // A tap on the character's own tile sets nothing going and is no move.
  const std::vector<Eng::Vec3>& wp = path->vectorPath;
  const bool leaves = wp.size() >= 2 && !SameVector(wp[0], wp[1]);
  if (cause == PathCause::Tap && (pushes || leaves)) CountMove(tap);
  StopFollowingPath();
  followsPush_ = pushes;
  followRoutine = StartRoutine(FollowPath(path));
}

void AStarAI::CountMove(int32_t tap) {
  GameData* gd = Data();
  if (!gd) return;
  ++gd->levelMoves;
  // The moves an undo catches up at once were made before; only the player's new ones are
  // announced.
  if (Eng::Time::unseen) return;
  NotificationParam made(Mode::intData);
  made.intData->push_back(gd->levelMoves);
  made.intData->push_back(tap);
  Send(Notification::MoveMade, &made);
}

Elements::PathMark* AStarAI::WayMark() const {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  return level ? level->gameObject().GetComponentInChildren<Elements::PathMark>(true) : nullptr;
}

void AStarAI::ShowNoWay() {
  GameData* gd = Data();
  GridTile* tapped = gd ? gd->nextTile.Get() : nullptr;
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!tapped || !level) return;
  if (auto* mark = level->gameObject().GetComponentInChildren<Elements::NoWayMark>(true)) mark->Show(*tapped);
}

void AStarAI::StopFollowingPath() {
  if (followRoutine) StopRoutine(followRoutine);
}

// A waypoint with no node, or a board with no keeper to ask, counts as open: only a node that is
// known to be unwalkable stops a walk.
bool AStarAI::NodeShut(const Eng::Vec3& waypoint) const {
  GameData* gd = Data();
  AStarElement* keeper = gd ? gd->aStarElement.Get() : nullptr;
  const Eng::GridNode* node = keeper ? keeper->GetPositionNode(waypoint) : nullptr;
  return node && !node->walkable;
}

// Looks from the waypoint now being approached to the end. Cells already behind the character may
// shut without affecting the answer.
bool AStarAI::WalkCrossesShutCell() const {
  if (!IsWalking() || !path) return false;
  const std::vector<Eng::Vec3>& wp = path->vectorPath;
  for (size_t i = static_cast<size_t>(std::max(targetIndex, 0)); i < wp.size(); ++i)
    if (NodeShut(wp[i])) return true;
  return false;
}

Eng::Routine AStarAI::FollowPath(Eng::PathPtr walk) {
  const std::vector<Eng::Vec3>& wp = walk->vectorPath;
  if (wp.empty()) co_return;
  if (wp.size() >= 2 && !SameVector(wp[0], wp[1])) {
    // The character leaves its tile: its mark goes with it before the blocks are asked
    // whether it stands beside them.
    if (GameData* g = Data())
      if (GridTile* from = g->currentTile.Get()) from->aStarAIplayer.Reset();
    Send(Notification::StartMove);
    Send(Notification::ResetObstacle);
  }
  Elements::PathMark* mark = WayMark();
  // The way of a walk shows as it starts; a push shows its own lit tiles.
  if (mark) {
    GameData* g = Data();
    if (g && g->selectedObstacle) mark->Clear();
    else mark->Show(wp);
  }
  if (GameData* gd = Data()) gd->canMove = false;
  Eng::Vec3 current = wp[0];
  Eng::Vec3 direction = current - transform().position();
  targetIndex = 0;
  Eng::Animator* anim = playerAnimator.Get();
  if (anim) anim->ResetTrigger("idle");
  ComponentExtensions::Show(normalObj);
  ComponentExtensions::Hide(pushObj);
  GameData* gd = Data();
  if (anim) {
    if (gd && gd->selectedObstacle) anim->SetTrigger("push");
    else anim->SetBool("walk", true);
  }
  // Set once the cell ahead has shut under the walk: the character goes back to the
  // waypoint it came from and the walk ends there.
  bool turnedBack = false;
  auto finish = [this, &anim] {
    followsPush_ = false;
    if (Elements::PathMark* m = WayMark()) m->Clear();
    if ((anim = playerAnimator.Get())) {
      anim->SetBool("walk", false);
      anim->SetTrigger("idle");
    }
    CheckGrid();
    Send(Notification::StopMove);
  };
  // A step sounds on each arrival somewhere new (a re-planned walk starts mid-way).
  Eng::Vec3 lastStep = transform().position();
  while (true) {
    if (SameVector(transform().position(), current)) {
      if (!SameVector(current, lastStep)) {
        Scripts::ControllerRelated::AudioController::PlaySound(Scripts::EnumRelated::AudioType::Step);
        lastStep = current;
      }
      if (turnedBack) {
        finish();
        co_return;
      }
      if (Elements::PathMark* m = WayMark()) m->Reached(static_cast<size_t>(targetIndex));
      passing_ = targetIndex + 1 < static_cast<int32_t>(wp.size());
      if (targetIndex > 0) CheckGridForNotEnd();
      ++targetIndex;
      if (targetIndex >= static_cast<int32_t>(wp.size())) {
        finish();
        co_return;
      }
      current = wp[static_cast<size_t>(targetIndex)];
      // A cell shut since the path was found (spikes rising ahead, a part of the board
      // about to move, with the re-planned search finding no way) is not walked into: the
      // walk ends where the character stands.
      if (NodeShut(current)) {
        finish();
        co_return;
      }
      direction = current - transform().position();
    } else if (!turnedBack && targetIndex > 0 && NodeShut(current)) {
      // Shut while the character was already on its way there.
      turnedBack = true;
      current = wp[static_cast<size_t>(targetIndex - 1)];
      direction = current - transform().position();
    }
    transform().SetPosition(Eng::Math::MoveTowards(transform().position(), current, speed * Eng::Time::deltaTime));
    // The character stays upright on a step up or down: it turns about the vertical only.
    const Eng::Vec3 heading(direction.x, 0.0f, direction.z);
    if (glm::dot(heading, heading) > 0.0f) {
      Eng::Quat look = Eng::Math::LookRotation(heading);
      transform().SetRotation(Eng::Math::Slerp(transform().rotation(), look, RotationSpeed * Eng::Time::deltaTime));
    }
    co_await Eng::NextFrame{};
  }
}

// --- push pose and death

void AStarAI::PushAnimation() {
  GameData* gd = Data();
  Elements::Obstacle* block = gd ? gd->selectedObstacle.Get() : nullptr;
  if (!block) return;
  Eng::Vec3 d = block->transform().position() - transform().position();
  Direction dir;
  // The longer ground axis decides, and a tie goes to z. A block at offset (0.9, 0, 0.1) is to the
  // Right. With no offset on either axis the result is None, and PushPosition then moves nothing.
  if (std::fabs(d.x) > std::fabs(d.z)) dir = d.x > 0 ? Direction::Right : Direction::Left;
  else dir = d.z < 0 ? Direction::Down : d.z > 0 ? Direction::Up : Direction::None;
  const Eng::Vec3 heading(d.x, 0.0f, d.z);  // upright, whatever the block's height
  if (glm::dot(heading, heading) > 0.0f) transform().SetRotation(Eng::Math::LookRotation(heading));
  // Both models are shifted towards the block, by different amounts, relative to where they are
  // now. CheckGrid sets their local positions back to zero; without that, repeated pushes would
  // add up.
  if (pushObj) PushPosition(&pushObj->transform(), dir, 0.66f);
  if (Eng::Animator* anim = playerAnimator.Get()) {
    anim->SetBool("walk", false);
    anim->SetTrigger("push");
  }
  ComponentExtensions::Show(pushObj);
  ComponentExtensions::Hide(normalObj);
  if (normalObj) PushPosition(&normalObj->transform(), dir, 0.32f);
}

void AStarAI::PushPosition(Eng::Transform* target, Direction direction, float offset) {
  if (!target) return;
  Eng::Vec3 p = target->position();
  switch (direction) {
    case Direction::Left: p.x -= offset; break;
    case Direction::Right: p.x += offset; break;
    // Shifts along z are 0.05 shorter than along x: an offset of 0.66 moves the model 0.66
    // sideways but 0.61 up or down the board.
    case Direction::Up: p.z += offset - 0.05f; break;
    case Direction::Down: p.z -= offset - 0.05f; break;
    default: return;
  }
  target->SetPosition(p);
}

void AStarAI::DieForLos() {
  StopFollowingPath();
  if (Elements::PathMark* m = WayMark()) m->Clear();
  deathRoutine_ = StartRoutine(DeathForLOSCo());
}

Eng::Routine AStarAI::DeathForLOSCo() {
  // The death runs in a fixed order: the guard's defeat pose, the character's fall, the skull
  // effect, then GameOver. A missing guard, animator or timer only shortens it, and GameOver is
  // still sent.
  if (GameData* gd = Data()) gd->canMove = false;
  if (Eng::Animator* anim = playerAnimator.Get()) {
    anim->SetBool("walk", false);
    anim->SetTrigger("idle");
  }
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (level && level->currentGuardEnemy) {
    Eng::SceneObject* guard = level->currentGuardEnemy.Get();
    float wait = 0.0f;
    if (auto* guardAnim = guard->GetComponentInChildren<Eng::Animator>(true)) {
      guardAnim->SetTrigger("defeat");
      // Waits a tenth of the state's length, so a 2 second state holds the character's fall back
      // by 0.2 seconds.
      wait = guardAnim->GetCurrentAnimatorStateInfo(0).length / 10.0f;
    }
    guard->transform().SetLocalRotation(Eng::Math::Identity());
    co_await Eng::WaitSeconds{wait};
  }
  if (Eng::Animator* anim = playerAnimator.Get()) anim->SetTrigger("die");
  if (level && level->currentGuardEnemyFX) ComponentExtensions::Show(level->currentGuardEnemyFX);
  ApplicationGame* app = App();
  auto* timers = app ? app->GetTimerData() : nullptr;
  co_await Eng::WaitSeconds{timers ? timers->deathSkullFXDelay : 0.0f};
  ComponentExtensions::Show(deathSkullFX);
  co_await Eng::WaitSeconds{timers ? timers->gameoverDelayAfterLOS : 0.0f};
  Send(Notification::GameOver);
}

// --- way preview

void AStarAI::SearchForTarget() {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level || !level->endTarget) return;
  Eng::Vec3 to = level->endTarget->transform().position();
  auto handler = [this](const Eng::PathPtr& p) { OnEndTargetPathComplete(p); };
  // The preview shows the way a tap on the goal would walk.
  if (Eng::Seeker* s = seeker.Get()) s->StartPath(transform().position(), to, handler, this, ConeSteps());
  else Nav(scene())->StartPath(transform().position(), to, handler, this, Eng::kAllTags, ConeSteps());
}

void AStarAI::OnEndTargetPathComplete(const Eng::PathPtr& p) {
  // A failed search leaves the arrows and colours of the earlier preview as they were.
  if (!p || p->error) return;
  _colors.clear();
  arrow.clear();
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  Elements::GridElements* grid = level ? level->gridElements.Get() : nullptr;
  std::vector<GridTile*> tiles;
  if (grid) tiles = grid->GetAllTilesFromWorldPos(p->vectorPath);
  count = 0;
  // Starts at 1 because the tile under the character gets no arrow. Each tile points to the next
  // one, and the last repeats the direction that led to it: with four tiles, tile 2 and tile 3
  // both show the step from 2 to 3.
  for (size_t k = 1; k < tiles.size(); ++k) {
    Direction d = k + 1 < tiles.size() ? GetDirection(tiles[k], tiles[k + 1]) : GetDirection(tiles[k - 1], tiles[k]);
    tiles[k]->ShowDirection(d);
    Eng::SceneObject* a = tiles[k]->directionObj.Get();
    if (!a) continue;
    // arrow and _colors grow together, and a tile without an arrow object is left out of both, so
    // one index serves for the two lists in ShowBlinking.
    arrow.emplace_back(a);
    if (auto* sprite = a->GetComponent<Eng::SpriteRenderer>()) sprite->color = k == 1 ? highlightColor : transparentColor;
    if (k == 1) _colors.emplace_back(true, 1);
    else _colors.emplace_back(false, static_cast<int>(k));
  }
  blinkRoutine_ = StartRoutine(ShowBlinking());
}

Eng::Routine AStarAI::ShowBlinking() {
  // One run lights the arrows in turn, 0.1 seconds apart. OnEndTargetPathComplete sets count to 0,
  // so the first run starts a second and the second, with count at 2, starts no more.
  ++count;
  for (size_t i = 0; i < _colors.size(); ++i) {
    _colors[i].isBlinking = !_colors[i].isBlinking;
    Eng::SceneObject* a = i < arrow.size() ? arrow[i].Get() : nullptr;
    SetColor(_colors[i].isBlinking, a ? a->GetComponent<Eng::SpriteRenderer>() : nullptr);
    co_await Eng::WaitSeconds{0.1f};
  }
  co_await Eng::WaitSeconds{0.4f};
  // The new handle replaces that of the run now ending, so CheckGrid can stop whichever run is
  // active when the goal is reached.
  if (count <= 1) blinkRoutine_ = StartRoutine(ShowBlinking());
}

void AStarAI::SetColor(bool, Eng::SpriteRenderer* image) {
  if (!image) return;
  // Lights the arrow at once, holds it for 0.3 seconds, then fades its alpha to 0 over half a
  // second. The tween's callbacks go through a Ref, so an arrow destroyed meanwhile is skipped.
  image->color = highlightColor;
  Eng::Ref<Eng::SpriteRenderer> sprite(image);
  Eng::TweenManager::Of(scene())
      .To<float>([sprite] { return sprite ? sprite->color.a : 0.0f; },
                 [sprite](const float& a) {
                   if (sprite) sprite->color.a = a;
                 },
                 0.0f, 0.5f, image->LifeToken(), image)
      .SetDelay(0.3f);
}

Direction AStarAI::GetDirection(const GridTile* startTile, const GridTile* endTile) {
  if (!startTile || !endTile) return Direction::None;
  return GridDirection(startTile->currentGridIndex, endTile->currentGridIndex);
}

// --- tile checks

bool AStarAI::RayDown(Eng::RaycastHit& out) const {
  // The ray starts half a unit above the character and is 2 units long, so it finds a tile down to
  // 1.5 units below the character's position.
  return scene().Service<Eng::PhysicsWorld>().Raycast(transform().position() + Eng::Vec3(0.0f, 0.5f, 0.0f),
                                                      Eng::Vec3(0.0f, -1.0f, 0.0f), out, 2.0f);
}

void AStarAI::CheckGridForNotEnd() {
  // Runs at each waypoint after the first, the last one included, and handles what happens by
  // stepping on a tile. What depends on stopping there is left to CheckGrid.
  if (!RayDown(hit) || !hit.gameObject) return;
  GridTile* tile = hit.gameObject->GetComponent<GridTile>();
  if (!tile) return;
  tile->OnPlayerAction();
  if (auto* block = dynamic_cast<Elements::Obstacle*>(tile)) block->isMoving = false;
  // A camera-turn tile turns the view whenever the character crosses it, as on arrival
  // (where SetPlayer turns it), so the view never depends on where a walk stopped.
  if (passing_ && tile->isCameraRotate) tile->RotateCamera();
  // Leaving a plate releases it.
  if (Elements::GridAction* plate = plateUnder_.Get(); plate && plate->holdTile != tile) LeavePlate();
  GameData* gd = Data();
  if (!gd || gd->currentTile == tile) return;
  // Between tiles the character belongs to none until CheckGrid names the tile it stops on.
  // ApplyPushRules relies on this: an empty current tile means a path that arrived mid-walk, which
  // may not push.
  gd->currentTile.Reset();
}

void AStarAI::PressPlate(Elements::GridAction* plate) {
  // A tile without a plate returns here too and releases nothing; leaving an earlier plate is
  // noticed in CheckGridForNotEnd.
  if (!plate || plateUnder_ == plate) return;  // one press per visit, however it came on
  // The old plate is released before the new one is pressed, so plateUnder_ never has to stand for
  // two plates at once.
  if (plateUnder_) LeavePlate();
  plateUnder_ = plate;
  plate->OnMakeAction();
}

void AStarAI::LeavePlate() {
  Elements::GridAction* plate = plateUnder_.Get();
  // Cleared before the action runs, so that if the action leads back here the same plate is not
  // released twice. Pressing and leaving make the same call on the plate.
  plateUnder_.Reset();
  if (plate) plate->OnMakeAction();
}

void AStarAI::CheckGrid() {
  if (normalObj) normalObj->transform().SetLocalPosition(Eng::Vec3(0.0f));
  if (pushObj) pushObj->transform().SetLocalPosition(Eng::Vec3(0.0f));
  GameData* gd = Data();
  if (!RayDown(hit) || !hit.gameObject) {
    // Nothing holds the character up (which the walk's own checks should never allow):
    // rather than a game that takes no more taps, the level is lost and says so.
    Eng::Log::Error("the character ended a walk over the water");
    if (!gd || gd->EndPlay(GameData::PlayEnd::Lost)) {
      NotificationParam why(Mode::intData);
      why.intData->push_back(static_cast<int32_t>(EnumRelated::LossReason::CharacterFell));
      Send(Notification::DieForNoPath, &why);
    }
    return;
  }
  if (GridTile* tile = hit.gameObject->GetComponent<GridTile>()) {
    currentTile = tile;
    if (gd) gd->currentTile = tile;
    tile->SetPlayer(this);
    PressPlate(tile->gridAction.Get());
    auto payload = std::make_shared<NotificationParam>();
    payload->objectData->push_back(ObjectRef::Of(tile));
    if (tile->gridType != GridType::Target) {
      Send(Notification::PathComplete, payload.get());
      return;
    }
    // On the target with the level already lost (a block going under): the play has ended.
    if (gd && !gd->EndPlay(GameData::PlayEnd::Won)) return;
    // The goal: walk on to the final position, then turn to face the camera and win.
    if (blinkRoutine_) StopRoutine(blinkRoutine_);
    Eng::Animator* anim = playerAnimator.Get();
    if (anim) {
      anim->ResetTrigger("idle");
      anim->SetBool("walk", true);
    }
    Send(Notification::LevelCompleteAnim);
    LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
    Eng::SceneObject* finalPos = level ? level->finalPos.Get() : nullptr;
    Eng::Vec3 end = finalPos ? finalPos->transform().position() : transform().position();
    const Eng::Vec3 from = transform().position();
    // Upright, facing along the ground: the deck may lie well below a raised target.
    Eng::Vec3 look = end - from;
    look.y = 0.0f;
    if (glm::dot(look, look) > 0.0f) transform().SetRotation(Eng::Math::LookRotation(look));
    Eng::Ref<AStarAI> self(this);
    // A hop onto the deck: a straight line from a high target would glide down through
    // the air.
    Eng::Transform* me = &transform();
    auto done = std::make_shared<float>(0.0f);
    finalWalk = Eng::TweenManager::Of(scene())
                    .To<float>([done] { return *done; },
                               [done, me, from, end](const float& k) {
                                 *done = k;
                                 Eng::Vec3 p = from + (end - from) * k;
                                 p.y += 4.0f * kFinalHopHeight * k * (1.0f - k);
                                 me->SetPosition(p);
                               },
                               1.0f, 0.8f, LifeToken(), me)
                    .SetEase(Eng::Ease::Linear)
                    .OnComplete([self, payload] {
      AStarAI* me = self.Get();
      if (!me) return;
      if (Eng::Animator* a = me->playerAnimator.Get()) {
        a->SetBool("walk", false);
        a->SetTrigger("win");
      }
      Eng::Tweens::Rotate(me->transform(), Eng::Vec3(0.0f, -180.0f, 0.0f), 0.2f, Eng::Tweens::RotateMode::Fast);
      Send(Notification::TargetComplete, payload.get());
    });
    return;
  }
  if (auto* action = hit.gameObject->GetComponent<Elements::GridAction>()) {
    GridTile* hold = action->holdTile.Get();
    if (gd) gd->currentTile = hold;
    if (hold) hold->aStarAIplayer = this;
    NotificationParam payload;
    payload.objectData->push_back(ObjectRef::Of(hold));
    Send(Notification::PathComplete, &payload);
  }
}

Direction AStarAI::GetDirection(const Eng::Vec3& startPos, const Eng::Vec3& endPos, bool column, int count) {
  return A_Star::GetDirection(startPos, endPos, column, count);
}

// --- push rules

bool AStarAI::ApplyPushRules(PathCause cause, int32_t tap) {
  GameData* gd = Data();
  Elements::Obstacle* block = gd ? gd->selectedObstacle.Get() : nullptr;
  GridTile* current = gd ? gd->currentTile.Get() : nullptr;
  GridTile* next = gd ? gd->nextTile.Get() : nullptr;
  GridTile* under = block ? block->gridTile.Get() : nullptr;
  // A path that arrives mid-walk (a re-planned walk) has no tile to push from: no push.
  if (!block || !current || !next || !under) {
    DropObstacle(cause, tap);
    return false;
  }
  // Only a lit tile takes the push (or the block's own cell, for a push into the water at
  // once): a tap on any other tile, even one in line beyond the lit run, is a walk.
  const bool lit = std::any_of(block->possibleTiles.begin(), block->possibleTiles.end(),
                               [next](const Eng::Ref<GridTile>& t) { return t.Get() == next; });
  if (next != under && next != block && !lit) {
    DropObstacle(cause, tap);
    return false;
  }
  PushQuery q;
  q.currentNode = GetNodePos(current->transform().position());
  q.nextNode = GetNodePos(next->transform().position());
  q.blockNode = GetNodePos(under->transform().position());
  q.findNodePos = [this](Direction d, const Eng::Vec3& from) { return FindNodePos(d, from); };
  q.tagAt = [this](const Eng::Vec3& p) {
    Eng::GridNode* n = Nav(scene())->GetNearest(p);
    return n ? n->tag : 0u;
  };
  // Told by board coordinates, not by the colliders round the path's end: a tile still
  // shaking from an earlier tap reaches into its neighbour's square.
  q.tappedIsNotEndTile = [gd, next, block](const Eng::Vec3& last) {
    if (next == block) return true;
    LevelElement* level = gd->currentLevelElement.Get();
    Elements::GridElements* grid = level ? level->gridElements.Get() : nullptr;
    return !grid || grid->PositionToCoord(last) != next->currentGridIndex;
  };
  q.walled = [block](const Eng::Vec3& p) { return block->WallStandsAt(p); };
  q.log = [](const std::string& line) { Eng::Log::Info(line); };
  PushPlan plan = PlanPush(path->vectorPath, q);
  if (plan.drop) {
    DropObstacle(cause, tap);
    return false;
  }
  if (Elements::Obstacle* still = gd->selectedObstacle.Get()) still->StartFollow(plan.blockPath);
  return true;
}

void AStarAI::DropObstacle(PathCause cause, int32_t tap) {
  D::Log("drop obstacle");
  GameData* gd = Data();
  Elements::Obstacle* block = gd ? gd->selectedObstacle.Get() : nullptr;
  if (block) {
    block->DeselectObstacle();
    UpdateGraph(block->GetCollider(), false);
  }
  // The tap is still the player's: the walk it becomes counts as its move.
  OnSearchpath(cause, tap);
}

// --- graph edits and look-ups

void AStarAI::UpdateGraph(Eng::Collider* _collider, bool isWalkable) {
  if (!_collider) return;
  Eng::Pathfinder* nav = Nav(scene());
  Eng::Bounds area = _collider->bounds();
  // Only the node nearest the collider takes the given flag directly; the pathfinder then
  // refreshes the whole area the collider covers. Moving the node to the collider's position also
  // gives it that height.
  if (Eng::GridNode* node = nav->GetNearest(_collider->transform().position())) {
    node->walkable = isWalkable;
    node->position = _collider->transform().position();
  }
  nav->UpdateGraphs(area);
}

void AStarAI::UnlockGrid(const Eng::Vec3& _currentPos, Eng::SceneObject* selectObj) {
  Eng::Pathfinder* nav = Nav(scene());
  Eng::GridNode* node = nav->GetNearest(_currentPos);
  // Flips the state where UpdateGraph sets it, so a second call for the same place undoes the
  // first. This happens even when no object is given; the object only supplies the node's new
  // position and the area to refresh.
  if (node) node->walkable = !node->walkable;
  if (!selectObj) return;
  Eng::Collider* c = selectObj->GetComponent<Eng::Collider>();
  if (node) node->position = selectObj->transform().position();
  if (c) nav->UpdateGraphs(c->bounds());
}

Eng::Vec3 AStarAI::GetNodePos(const Eng::Vec3& _target) {
  GameData* gd = Data();
  // The board's keeper answers when there is one; otherwise the nearest graph node does, and the
  // zero vector stands for no node.
  if (gd && gd->aStarElement) return gd->aStarElement->GetNodePos(_target);
  Eng::GridNode* n = Nav(scene())->GetNearest(_target);
  return n ? n->position : Eng::Vec3(0.0f);
}

Eng::Vec3 AStarAI::FindNodePos(Direction d, const Eng::Vec3& t) {
  // Left and Right are steps along x, Up and Down along z, with Up towards larger z. None gives
  // the zero vector.
  switch (d) {
    case Direction::Left: return FindLeftNode(t);
    case Direction::Right: return FindRightNode(t);
    case Direction::Up: return FindForwardNode(t);
    case Direction::Down: return FindBackwardNode(t);
    default: return Eng::Vec3(0.0f);
  }
}

namespace {
Eng::Vec3 NeighbourOf(Eng::Pathfinder* nav, int index, int dx, int dz, const char* name) {
  Eng::GridGraph& g = nav->graph();
  if (index < 0 || index >= static_cast<int>(g.nodes().size())) return Eng::Vec3(0.0f);
  const Eng::GridNode& n = g.nodes()[static_cast<size_t>(index)];
  // Neighbours are found by grid coordinates: from x 3, z 5 a left step looks up x 2, z 5. A shut
  // neighbour is returned like an open one, so callers that care must test walkability themselves.
  const Eng::GridNode* other = g.GetNode(n.x + dx, n.z + dz);
  if (!other) return Eng::Vec3(0.0f);
  if (name) Eng::Log::Info(std::string(other->walkable ? "True" : "False") + name + Text(other->position));
  return other->position;
}
int IndexNear(Eng::Pathfinder* nav, const Eng::Vec3& p) {
  Eng::GridNode* n = nav->GetNearest(p);
  // The -1 for no node is turned down by the range check in NeighbourOf, so the Find methods need
  // no test of their own.
  return n ? n->index : -1;
}
}  // namespace

// The Find methods start from a world position and the Get methods from a node index. Each Find
// snaps to the nearest node first, so a point slightly off centre gives the same neighbour.
Eng::Vec3 AStarAI::FindLeftNode(const Eng::Vec3& t) { return GetLeftNode(IndexNear(Nav(scene()), t)); }
Eng::Vec3 AStarAI::FindRightNode(const Eng::Vec3& t) { return GetRightNode(IndexNear(Nav(scene()), t)); }
Eng::Vec3 AStarAI::FindForwardNode(const Eng::Vec3& t) { return GetForwardNode(IndexNear(Nav(scene()), t)); }
Eng::Vec3 AStarAI::FindBackwardNode(const Eng::Vec3& t) { return GetBackwardNode(IndexNear(Nav(scene()), t)); }
Eng::Vec3 AStarAI::GetLeftNode(int i) { return NeighbourOf(Nav(scene()), i, -1, 0, "leftNode"); }
Eng::Vec3 AStarAI::GetRightNode(int i) { return NeighbourOf(Nav(scene()), i, 1, 0, nullptr); }
Eng::Vec3 AStarAI::GetForwardNode(int i) { return NeighbourOf(Nav(scene()), i, 0, 1, "forwardNode"); }
Eng::Vec3 AStarAI::GetBackwardNode(int i) { return NeighbourOf(Nav(scene()), i, 0, -1, "backwardNode"); }

}  // namespace Vantrel::Scripts::A_Star
