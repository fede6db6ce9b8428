/*
 * Takes a pushable block from tap to rest. A tap with the player on a neighbouring tile makes the
 * block the shared selectedObstacle, provided the cell behind it can take a push, then lights the
 * tiles it can reach and sends HitObstacle. StartFollow later slides it along a path, and at the
 * end a ray cast down decides whether it rests on a tile, drops into a gap or sinks and loses the
 * level. A drop into a gap is finished by SetRightHolder, which turns the block into floor.
 * Selection, tile links, collider and path graph change together, so the order of steps matters.
 */
#include "game/board/Obstacle.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/Seeker.h"
#include "engine/services/Haptics.h"
#include "game/agent/AStarAI.h"
#include "game/agent/AStarElement.h"
#include "game/agent/PushRules.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridAction.h"
#include "game/board/GridElements.h"
#include "game/board/LevelElement.h"
#include "game/board/RightGridHolder.h"
#include "game/flow/GameAccess.h"
#include "game/flow/LevelCommonData.h"
#include "game/settings/AudioController.h"

namespace Vantrel::Scripts::Elements {

using EnumRelated::Direction;
using EnumRelated::GridType;

namespace {

using Vantrel::Scripts::Game::Data;
using Vantrel::Scripts::Game::Send;

// Null when there is no game data or it holds no path graph; callers test for this before they use
// it.
A_Star::AStarElement* Keeper() {
  GameData* gd = Data();
  return gd ? gd->aStarElement.Get() : nullptr;
}
void HideArrow() {
  if (GameData* gd = Data()) ComponentExtensions::Hide(gd->arrowObj);
}
// Equal within 1e-5 units: the squared distance is held against 1e-10, which saves a square root.
bool SameVector(const Eng::Vec3& a, const Eng::Vec3& b) {
  const Eng::Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

}  // namespace

void Obstacle::Awake() {
  obsRenderer = gameObject().GetComponent<Eng::MeshRenderer>();
  _renderer = obsRenderer;
}

void Obstacle::OnPointerDown(const Eng::PointerEvent&) {
  // A finger landing on a block during a pinch does not choose it.
  if (GameData* gd = Data(); gd && gd->viewPinched) return;
  OnTap();
}

// Turns the tap away while this block or the selected one is travelling, or while the block hangs
// under a moving part. A tap that passes is counted before OnHit makes its own checks, so one that
// ends up choosing nothing still adds to levelTaps.
void Obstacle::OnTap() {
  D::Log(isMoving ? "True" : "False");
  GameData* gd = Data();
  Obstacle* selected = gd ? gd->selectedObstacle.Get() : nullptr;
  if ((selected && selected->isMoving) || isMoving || RidesMovingPart()) return;
  if (gd && gd->canMove) ++gd->levelTaps;
  if (gd && gd->canMove && !Eng::Time::unseen) {
    NotificationParam tapped;
    tapped.gameObjectData->emplace_back(&gameObject());
    tapped.intData->push_back(gd->levelTaps);
    Send(Notification::BoardTapped, &tapped);
  }
  OnHit();
}

// Climbs from the block's parent to the root and compares each ancestor with the level's
// movingParts, so a block nested at any depth is found. The block itself is not compared.
bool Obstacle::RidesMovingPart() const {
  GameData* gd = Data();
  LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return false;
  for (const LevelElement::MovingPart& m : level->movingParts)
    if (Eng::SceneObject* part = m.part.Get())
      for (const Eng::Transform* t = transform().parent(); t; t = t->parent())
        if (t == &part->transform()) return true;
  return false;
}

// --- selection

void Obstacle::OnHit() {
  // A tap has two meanings. With a tile underneath, it chooses the block for a push; without one,
  // the block serves as floor and the tap orders a walk to it.
  GameData* gd = Data();
  if (!gd || !gd->canMove) return;
  GridTile* under = gridTile.Get();
  if (under && under->gridType == GridType::Empty) return;
  ResetColor();
  GridTile* forward = forwardTile.Get();
  Eng::Log::Info(forward ? forward->gameObject().name : "");
  if (under) {
    GridTile* playerTile = nullptr;
    auto holds = [](GridTile* t) { return t && t->aStarAIplayer; };
    if (holds(under->GetNeighbourTop())) playerTile = under->forwardTile.Get();
    else if (holds(under->GetNeighbourBottom())) playerTile = under->backwardTile.Get();
    else if (holds(under->leftTile.Get())) playerTile = under->leftTile.Get();
    else if (holds(under->rightTile.Get())) playerTile = under->rightTile.Get();
    // The player stands on none of the four neighbours, so there is no side to push from and the
    // earlier selection stays as it was.
    if (!playerTile) return;
    Eng::Log::Info("player");
    OnHitObstacle(playerTile);
  }
  if (gridTile) return;
  // No tile under the block: it is floor now, and a tap on it is a walk order.
  D::Log("obs is now walkable");
  gd->isClicked = true;
  gd->nextTile = this;
  if (gd->currentTile == this) return;
  // A block that landed in a gap was made Walkable by SetRightHolder and skips this branch, so
  // walking onto it neither selects it nor switches its collider off.
  if (gridType == GridType::Obstacle) {
    gd->selectedObstacle = this;
    ChangeLayer(true);
  }
  if (Obstacle* selected = gd->selectedObstacle.Get()) selected->isMovable = true;
  Send(Notification::GridTileHit);
}

// Works out what lies behind the block as pushed from playerTile. The graph positions of block and
// player give the direction, the graph gives the next node and its position, and the board's
// coordinates decide whether a block may enter. Without a graph or a player tile the default
// Beyond comes back.
Obstacle::Beyond Obstacle::LookBeyond(GridTile* playerTile) const {
  Beyond b;
  A_Star::AStarElement* keeper = Keeper();
  if (!keeper || !playerTile) return b;
  const Eng::Vec3 p = keeper->GetNodePos(playerTile->transform().position());
  b.blockNode = keeper->GetNodePos(transform().position());
  b.direction = keeper->GetDirection(b.blockNode, p, true);
  D::Log("player push direction" + std::string(EnumRelated::DirectionName(b.direction)));
  switch (b.direction) {
    case Direction::Up:
      b.node = keeper->FindForwardNode(b.blockNode);
      b.position = keeper->FindForwardNodePos(b.blockNode);
      break;
    case Direction::Down:
      b.node = keeper->FindBackwardNode(b.blockNode);
      b.position = keeper->FindBackwardNodePos(b.blockNode);
      break;
    case Direction::Left:
      b.node = keeper->FindLeftNode(b.blockNode);
      b.position = keeper->FindLeftNodePos(b.blockNode);
      break;
    case Direction::Right:
      b.node = keeper->FindRightNode(b.blockNode);
      b.position = keeper->FindRightNodePos(b.blockNode);
      break;
    default: break;
  }
  GridTile* under = gridTile.Get();
  GridElements* grid = levelElement ? levelElement->gridElements.Get() : nullptr;
  if (b.direction != Direction::None && under && grid) {
    // The same step in board coordinates: a block at (2, 3) looks at (2, 4) when pushed up and at
    // (1, 3) when pushed left.
    Eng::Vec2i c = under->currentGridIndex;
    switch (b.direction) {
      case Direction::Up: ++c.y; break;
      case Direction::Down: --c.y; break;
      case Direction::Left: --c.x; break;
      default: ++c.x; break;
    }
    if (grid->GetGrid(c.x, c.y)) {
      A_Star::PushCell cell;
      cell.tile = true;
      if (b.node) {
        cell.open = b.node->walkable;
        cell.noPush = b.node->tag == A_Star::kNoPushTag;
        cell.height = b.node->position.y;
      }
      // A run of one cell, so a result of 1 means the block may enter it. Using PushReach here
      // keeps this answer in line with the tiles lit by CheckPossiblePaths.
      b.enterable = A_Star::PushReach(b.blockNode.y, {cell}) == 1;
    } else {
      // Water: a gap or the open sea takes the block, a wall standing in the water stops it.
      b.enterable = !WallStandsAt(grid->CoordToPosition(c.x, c.y));
    }
  }
  return b;
}

// The box is half a unit wide and starts just above the cell's height: for a centre at y 0 it
// spans 0.01 to 0.99. Triggers do not count as walls.
bool Obstacle::WallStandsAt(const Eng::Vec3& cellCentre) const {
  const Eng::Vec3 half(0.25f, 0.49f, 0.25f);  // a low wall is a wall too
  return !scene()
              .Service<Eng::PhysicsWorld>()
              .OverlapBox(Eng::Vec3(cellCentre.x, cellCentre.y + 0.5f, cellCentre.z), half,
                          Eng::Layers::Mask(Board::kDefaultLayer), Eng::TriggerQuery::Ignore)
              .empty();
}

// Chooses the block for a push. The refusals come before any change to the selection, so a push
// that cannot be made leaves the earlier choice alone. The block chosen before is put to rest
// before this one is stored, because DeselectObstacle clears selectedObstacle and would otherwise
// wipe the new choice.
void Obstacle::OnHitObstacle(GridTile* playerTile) {
  if (!Keeper() || !playerTile) return;
  const Beyond beyond = LookBeyond(playerTile);
  // A push the block cannot make (a step too high, something in the way) is no choice.
  if (beyond.direction != Direction::None && (!CheckHeightDiff(beyond.position, beyond.blockNode) || !beyond.enterable))
    return;
  // Not null here: Keeper() has just found the graph through the same game data.
  GameData* gd = Data();
  HideArrow();
  gd->isClicked = true;
  gd->nextTile = gridTile;
  GridTile* under = gridTile.Get();
  if (!under || under->gridType != GridType::Obstacle) return;
  // One selected block at a time: the one chosen before goes back to rest, whole.
  if (Obstacle* before = gd->selectedObstacle.Get(); before && before != this) before->DeselectObstacle();
  LevelElement* level = gd->currentLevelElement.Get();
  A_Star::AStarAI* agent = level ? level->aStarAI.Get() : nullptr;
  // The agent's own current tile decides which way the lit run goes; playerTile stands in only
  // when the level has no agent.
  CheckPossiblePaths(agent ? agent->currentTile.Get() : playerTile);
  NotificationParam payload;
  // One entry is pushed either way, empty when there is no node ahead, so a listener can read the
  // first element without checking the size.
  payload.objectData->push_back(beyond.node ? ObjectRef::Unchecked(beyond.node) : ObjectRef());
  if (beyond.node) isMovable = !beyond.node->walkable;
  HideArrow();
  // A walk ordered by an earlier tap of this same frame would be searched next frame, with
  // this block's cell open for its push, and run through the block: the later tap wins.
  if (agent)
    if (Eng::Seeker* seeker = agent->seeker.Get()) seeker->CancelCurrentPathRequest();
  // Stored before HitObstacle is sent, so whoever handles the message finds this block as the
  // selected one.
  gd->selectedObstacle = this;
  ShowTutorial();
  Send(Notification::HitObstacle, &payload);
  ChangeLayer(true);
}

// Makes the block see-through and replaces the lit tiles. The old ones are put out before the list
// is cleared, since nothing else here remembers which tiles were lit.
void Obstacle::CheckPossiblePaths(GridTile* playerTile) {
  ChangeTransparency(true);
  for (auto& t : possibleTiles)
    if (GridTile* tile = t.Get()) tile->HightlightGrid(false);
  possibleTiles.clear();
  const Beyond beyond = LookBeyond(playerTile);
  GridTile* under = gridTile.Get();
  GridElements* grid = levelElement ? levelElement->gridElements.Get() : nullptr;
  if (under && grid) {
    const Eng::Vec2i c = under->currentGridIndex;
    GridElements::Run run;
    switch (beyond.direction) {
      case Direction::Left: run = grid->AllLeftTiles(c.x, c.y); break;
      case Direction::Right: run = grid->AllRightTiles(c.x, c.y); break;
      case Direction::Up: run = grid->AllForwardTiles(c.x, c.y); break;
      case Direction::Down: run = grid->AllBackwardTiles(c.x, c.y); break;
      default: break;
    }
    // Lit are exactly the tiles a push can end on, by the push's own rule.
    A_Star::AStarElement* keeper = Keeper();
    if (run && keeper) {
      std::vector<A_Star::PushCell> cells;
      for (GridTile* t : *run) {
        A_Star::PushCell c;
        c.tile = true;
        if (const Eng::GridNode* node = keeper->GetPositionNode(t->transform().position())) {
          c.open = node->walkable;
          c.noPush = node->tag == A_Star::kNoPushTag;
          c.height = node->position.y;
        }
        cells.push_back(c);
      }
      // The result counts from the start of the run: with four tiles and a reach of 2, entries 0
      // and 1 are lit and the others stay dark. The cells must therefore keep the run's order, one
      // for each tile.
      const size_t reach = A_Star::PushReach(beyond.blockNode.y, cells);
      for (size_t i = 0; i < reach; ++i) possibleTiles.emplace_back((*run)[i]);
    }
  }
  for (auto& t : possibleTiles)
    if (GridTile* tile = t.Get()) tile->HightlightGrid(true);
}

// Brings the push invitation up to date. The old message, colour and arrow are withdrawn first, so
// returning early leaves the block without an invitation. Otherwise the first neighbour found with
// the player on it, in the order forward, backward, left, right, sets the side to push from.
void Obstacle::CheckPlayer() {
  Send(Notification::HideObstacleMessage);
  ResetColor();
  HideArrow();
  GridTile* under = gridTile.Get();
  // Only a block at rest invites: not one on its way, nor the one already chosen.
  GameData* gd = Data();
  if (isDropInWater || isMoving || !under || (gd && gd->selectedObstacle == this)) return;
  GridTile* playerTile = nullptr;
  if (GridTile* f = under->forwardTile.Get(); f && f->aStarAIplayer) {
    Eng::Log::Info("CheckPlayer");
    playerTile = f;
  } else if (GridTile* b = under->backwardTile.Get(); b && b->aStarAIplayer) {
    Eng::Log::Info("CheckPlayer");
    playerTile = b;
  } else if (GridTile* l = under->leftTile.Get(); l && l->aStarAIplayer) {
    playerTile = l;
  } else if (GridTile* r = under->rightTile.Get(); r && r->aStarAIplayer) {
    playerTile = r;
  }
  if (!playerTile) return;
  CheckMovablePath(playerTile);
}

// Uses the same refusal test as OnHitObstacle. If the two drift apart, a block could blink at the
// player and then ignore the tap.
void Obstacle::CheckMovablePath(GridTile* playerTile) {
  if (!Keeper()) return;
  const Beyond beyond = LookBeyond(playerTile);
  if (beyond.direction != Direction::None && (!CheckHeightDiff(beyond.position, beyond.blockNode) || !beyond.enterable))
    return;
  NotificationParam payload;
  payload.gameObjectData->emplace_back(&gameObject());
  blinkCo = StartRoutine(BlinkRoutine());
  Send(Notification::ShowObstacleMessage, &payload);
}

// Sets the highlight colour on the first normal material and leaves it there after the wait;
// ResetColor is what puts normalColor back.
Eng::Routine Obstacle::BlinkRoutine() {
  Eng::Log::Info("blink");
  if (!rockNormalMat.empty() && rockNormalMat[0]) rockNormalMat[0]->color = highlightColor1;
  co_await Eng::WaitSeconds{0.3f};
}

// Only the heights are compared, within kHeightTolerance; x and z play no part.
bool Obstacle::CheckHeightDiff(const Eng::Vec3& nextNodePos, const Eng::Vec3& currentNodePos) {
  return A_Star::AStarElement::IsApproximately(nextNodePos.y, currentNodePos.y, kHeightTolerance);
}

// True marks the block as chosen: selected layer, collider off. False puts it back on the block
// layer with the collider on. A selection that ends without a slide must come back through false,
// or the collider stays off and the block cannot be hit again.
void Obstacle::ChangeLayer(bool changeDefault) {
  gameObject().SetLayer(changeDefault ? Board::kSelectedBlockLayer : Board::kBlockLayer);
  if (Eng::Collider* c = gameObject().GetComponent<Eng::Collider>()) c->SetEnabled(!changeDefault);
}

// See-through puts one material in each slot. The way back restores slots by index from
// rockNormalMat, and slots past the end of that list are left alone: with three slots and two
// normal materials, slot 2 is not touched. Going back also runs CheckPlayer, so callers must have
// isMoving and selectedObstacle in the right state first.
void Obstacle::ChangeTransparency(bool transparent) {
  Eng::MeshRenderer* r = obsRenderer.Get();
  if (r) {
    const int slots = std::max(1, r->materialCount());
    for (int i = 0; i < slots; ++i) {
      if (transparent) {
        if (rockTransparentMat) r->SetSharedMaterial(i, rockTransparentMat);
      } else if (i < static_cast<int>(rockNormalMat.size())) {
        r->SetSharedMaterial(i, rockNormalMat[static_cast<size_t>(i)]);
      }
    }
  }
  if (!transparent) CheckPlayer();
}

void Obstacle::ResetColor() {
  if (blinkCo) StopRoutine(blinkCo);
  if (!rockNormalMat.empty() && rockNormalMat[0]) rockNormalMat[0]->color = normalColor;
}

// Puts the lights out but keeps the list; CheckPossiblePaths empties it at the next choice.
void Obstacle::ResetHighlights() {
  for (auto& t : possibleTiles)
    if (GridTile* tile = t.Get()) tile->HightlightGrid(false);
}

// The selection is cleared before ChangeTransparency(false), which ends in CheckPlayer: that call
// refuses the selected block, so clearing it first lets a block with the player beside it invite a
// push again at once.
void Obstacle::DeselectObstacle() {
  ChangeLayer(false);
  if (GameData* gd = Data()) gd->selectedObstacle.Reset();
  // Its cell was opened for the push that did not come: shut again, the block stands there.
  if (A_Star::AStarElement* keeper = Keeper()) keeper->UpdateGraph(GetCollider(), false);
  ChangeTransparency(false);
  ResetHighlights();
}

void Obstacle::ShowWaterFX() { ComponentExtensions::Show(waterFX); }

// --- travel and landing

void Obstacle::StartFollow(const std::vector<Eng::Vec3>& _paths) {
  // The first path point is taken as the place where the block stands; FollowRoutine heads for
  // index 1.
  Eng::Log::Info("obs follow");
  isMoving = true;
  // Choosing the block switched its collider off in ChangeLayer(true).
  if (Eng::Collider* c = gameObject().GetComponent<Eng::Collider>()) c->SetEnabled(true);
  path = _paths;
  // The box starts as a single point and grows to hold each path point, so SettleTravel still
  // knows the whole stretch once the block has left it.
  travelled_.min = travelled_.max = transform().position();
  for (const Eng::Vec3& p : path) {
    travelled_.min = glm::min(travelled_.min, p);
    travelled_.max = glm::max(travelled_.max, p);
  }
  if (path.size() >= 2) ControllerRelated::AudioController::PlaySound(EnumRelated::AudioType::BlockSlide);
  // Two routines at once would both move the transform and both end in CheckGrid.
  if (travel_) StopRoutine(travel_);
  // The two equal points below let FollowRoutine read path[1] and find itself arrived on its first
  // pass: targetIndex becomes 2, equals the path size, and CheckGrid runs.
  if (path.size() < 2) {
    // Nothing to travel: land where the block stands.
    path.assign(2, transform().position());
  }
  travel_ = StartRoutine(FollowRoutine());
}

// Moves one step a frame towards the current point and goes on to the next when it is reached.
// Arrival is tested to within 1e-5 units, so it relies on MoveTowards stopping on the point and
// not stepping past it. With three points, targetIndex goes 1, 2, 3, and at 3 the landing is
// decided.
Eng::Routine Obstacle::FollowRoutine() {
  Eng::Vec3 current = path[1];
  targetIndex = 1;
  ResetHighlights();
  while (true) {
    if (SameVector(transform().position(), current)) {
      ++targetIndex;
      HideArrow();
      if (targetIndex >= static_cast<int32_t>(path.size())) {
        CheckGrid();
        co_return;
      }
      // The move below still runs in this frame, so the block does not pause at a corner.
      current = path[static_cast<size_t>(targetIndex)];
    }
    transform().SetPosition(Eng::Math::MoveTowards(transform().position(), current, Speed * Eng::Time::deltaTime));
    ApplicationGame* app = App();
    auto* saved = app ? app->GetLevelData() : nullptr;
    if (saved && saved->IsVibrationOn()) Eng::Haptics::Vibrate(4);
    co_await Eng::NextFrame{};
  }
}

// Decides the landing by what a ray meets straight down from half a unit above the block's origin:
// a tile to rest on, a gap holder to drop into, and anything else, or nothing, counts as water.
// The result stays in the member hit, which DropInGap and SetRightHolder read afterwards.
void Obstacle::CheckGrid() {
  // isMoving is still true here, so the CheckPlayer inside this call withdraws old messages
  // without inviting a push before the landing is known.
  ChangeTransparency(false);
  Eng::PhysicsWorld& world = scene().Service<Eng::PhysicsWorld>();
  const bool found = world.Raycast(transform().position() + Eng::Vec3(0.0f, 0.5f, 0.0f), Eng::Vec3(0.0f, -1.0f, 0.0f),
                                   hit, Eng::kInfinity, Eng::Layers::DefaultRaycast);
  GameData* gd = Data();
  if (found && hit.gameObject) {
    D::Log("check grid" + hit.gameObject->name);
    if (GridTile* tile = hit.gameObject->GetComponent<GridTile>()) {
      RestOn(*tile);
      return;
    }
    if (hit.gameObject->CompareTag(RightGridHolder::kTag) && hit.gameObject->GetComponent<RightGridHolder>()) {
      DropInGap();
      return;
    }
  }
  if (gd) gd->selectedObstacle.Reset();
  D::Log("drop in water");
  FallInWater();
}

// Moves the block from its old tile to the new one. The old tile is cleared before the new one is
// set, so when both are the same tile it ends up holding the block, not bare. Plates are worked
// only if the tile changed; otherwise the plate under a block that went nowhere would be fired
// twice.
void Obstacle::RestOn(GridTile& tile) {
  GameData* gd = Data();
  if (gd) gd->selectedObstacle.Reset();
  Eng::Log::Info("grid hit" + tile.gameObject().name);
  isMoving = false;
  ChangeLayer(false);
  GridTile* old = gridTile.Get();
  if (old) old->ResetObstacle();
  gridTile = &tile;
  currentGridIndex = tile.currentGridIndex;
  tile.SetObstacle(this);
  gridType = GridType::Obstacle;
  // Marked as moving, a block that serves as floor turns taps away in OnTap and sends no
  // invitation from CheckPlayer.
  if (auto* floorBlock = dynamic_cast<Obstacle*>(&tile)) floorBlock->isMoving = true;
  // A plate is pressed while the block stands on it: the one it left is released.
  if (old != &tile) ReleasePlate(old);
  if (old != &tile)
    if (GridAction* action = tile.gridAction.Get()) action->OnMakeAction();
  NotificationParam payload;
  payload.vector3Data->push_back(transform().position());
  payload.gameObjectData->emplace_back(&gameObject());
  Send(Notification::UnlockGrid, &payload);
  SettleTravel();
}

// Hands SettleBoard the whole area the slide swept. A slide from x 0 to x 3 with a pitch of 1
// gives -0.5 to 3.5. The present position is added because a block that fell has left its path;
// height gets no margin. Afterwards the box shrinks to that position, ready for the next trip.
void Obstacle::SettleTravel() {
  Eng::Bounds area = travelled_;
  area.min = glm::min(area.min, transform().position());
  area.max = glm::max(area.max, transform().position());
  // Out to the middle of the gap between tiles: every cell centre the block passed.
  float reach = 0.5f;
  if (LevelElement* level = levelElement.Get())
    if (GridElements* grid = level->gridElements.Get()) reach = 0.5f * grid->Frame().pitchX();
  area.min -= Eng::Vec3(reach, 0.0f, reach);
  area.max += Eng::Vec3(reach, 0.0f, reach);
  SettleBoard(scene(), area);
  travelled_.min = travelled_.max = transform().position();
}

// Only starts the fall: physics takes over, and isDropInWater is what lets SetRightHolder finish
// the landing. isMoving stays true until then, so OnTap refuses this block and, while it is still
// the selected one, the others too.
void Obstacle::DropInGap() {
  ComponentExtensions::Hide(screen);  // floor from now on: nothing to hide behind
  if (Eng::Rigidbody* body = gameObject().GetComponent<Eng::Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
  D::Log(hit.gameObject->name + "drop in proper place" + hit.gameObject->name);
  isDropInWater = true;
  ResetColor();
  Eng::Ref<Obstacle> self(this);
  scene().delayedCalls().After(
      0.35f,
      [self] {
        NotificationParam emoji;
        emoji.intData->push_back(static_cast<int32_t>(DropPlace::PROPER));
        Send(Notification::ShowEmoji, &emoji);
        Send(Notification::ShakeCamera);
        if (Obstacle* me = self.Get()) me->ShowWaterFX();
      },
      false, LifeToken());
}

// OnMakeAction serves for both press and release, so the calls must pair up: one when a block
// arrives on a plate, one when it leaves.
void Obstacle::ReleasePlate(GridTile* left) {
  if (!left) return;
  if (GridAction* plate = left->gridAction.Get()) plate->OnMakeAction();
}

void Obstacle::FallInWater() {
  ComponentExtensions::Hide(screen);  // going under: nothing to hide behind
  // The level is lost from this moment, though the loss is told two seconds later: no win
  // (nor a second loss) can come in between.
  GameData* ended = Data();
  // When EndPlay answers false, the splash, the emoji and the hiding still happen, but the delayed
  // call does not send DieForNoPath. Without game data the loss is sent.
  const bool ends = !ended || ended->EndPlay(GameData::PlayEnd::Lost);
  // The tile it slid off is bare again (the level is lost, but the board says what is true).
  if (GridTile* old = gridTile.Get()) {
    old->ResetObstacle();
    ReleasePlate(old);
  }
  if (Eng::Rigidbody* body = gameObject().GetComponent<Eng::Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
  if (Eng::Collider* c = gameObject().GetComponent<Eng::Collider>()) {
    c->SetEnabled(true);
    // As a trigger the block no longer collides, so it sinks through whatever lies below.
    c->isTrigger = true;
  }
  isDropInWater = true;
  isMoving = false;
  ResetColor();
  SettleTravel();
  ControllerRelated::AudioController::PlaySound(EnumRelated::AudioType::Splash);
  auto& calls = scene().delayedCalls();
  calls.After(
      1.0f,
      [] {
        NotificationParam emoji;
        emoji.intData->push_back(static_cast<int32_t>(DropPlace::NOT_PROPER));
        Send(Notification::ShowEmoji, &emoji);
      },
      false, LifeToken());
  Eng::Ref<Obstacle> self(this);
  calls.After(
      2.0f,
      [self, ends] {
        if (ends) {
          NotificationParam why(Mode::intData);
          why.intData->push_back(static_cast<int32_t>(EnumRelated::LossReason::BlockSank));
          Send(Notification::DieForNoPath, &why);
        }
        if (Obstacle* me = self.Get()) ComponentExtensions::Hide(me->gameObject());
      },
      false, LifeToken());
}

// Turns a block that fell into a gap into floor. It gives up its old tile, becomes Walkable, is
// pinned in place and joins the grid as a tile. With gridTile empty, OnHit treats later taps on it
// as walk orders. The new coordinate must be set before AddGridAfterModification is given the
// block.
void Obstacle::SetRightHolder() {
  // The falling block may touch the holder again as it settles; it becomes floor once.
  if (landed_ || !isDropInWater) return;
  landed_ = true;
  ControllerRelated::AudioController::PlaySound(EnumRelated::AudioType::BlockDrop);
  if (GameData* gd = Data()) gd->selectedObstacle.Reset();
  isMoving = false;
  if (GridTile* old = gridTile.Get()) {
    old->gridType = GridType::Walkable;
    ReleasePlate(old);
  }
  gridTile.Reset();
  gridType = GridType::Walkable;
  // It rests in the gap from now on.
  if (Eng::Rigidbody* body = gameObject().GetComponent<Eng::Rigidbody>()) {
    body->isKinematic = true;
    body->velocity = Eng::Vec3(0.0f);
  }
  // This is still the hit from the end of the slide, so the index is that of the gap the ray met.
  // Without a holder there, the block keeps its old index.
  if (hit.gameObject)
    if (auto* holder = hit.gameObject->GetComponent<RightGridHolder>()) currentGridIndex = holder->currentGridIndex;
  if (LevelElement* level = levelElement.Get())
    if (GridElements* grid = level->gridElements.Get()) {
      // The board scan may have listed the block at its first cell; it joins the board
      // afresh at its new coordinate, so every tile's neighbours are worked out again.
      auto& tiles = grid->allGrids;
      tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [this](const Eng::Ref<GridTile>& t) { return t == this; }),
                  tiles.end());
      grid->AddGridAfterModification(this);
    }
  NotificationParam payload;
  payload.vector3Data->push_back(transform().position());
  payload.gameObjectData->emplace_back(&gameObject());
  Send(Notification::UnlockGrid, &payload);
  SettleTravel();
}

}  // namespace Vantrel::Scripts::Elements

#include "game/board/ObstaclePieces.h"

namespace {
// The level files may use blocks, gaps, switches and guards as soon as the game runs.
const bool kPiecesRegistered = (Vantrel::Board::Pieces::RegisterPuzzlePieces(), true);
}  // namespace
