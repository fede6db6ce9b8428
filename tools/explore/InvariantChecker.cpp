#include "tools/explore/InvariantChecker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "engine/nav/GridSearch.h"
#include "game/agent/AStarAI.h"
#include "game/agent/FieldOfView.h"
#include "game/board/GridAction.h"
#include "game/board/LevelBuilder.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/MainScreens.h"
#include "tools/explore/ExploreSession.h"

namespace Vantrel::Explore {

using Scripts::Elements::GridElements;
using Scripts::Elements::GridTile;
using Scripts::Elements::Obstacle;
using Scripts::EnumRelated::GridType;

namespace {

std::string Cell(const Eng::Vec2i& c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }
std::string Num(float v) {
  std::ostringstream s;
  s.precision(3);
  s << v;
  return s.str();
}

bool Shown(const Eng::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// The floor pieces of a board: its tiles and the blocks that have become floor in their gaps.
std::vector<GridTile*> FloorOf(const std::vector<std::pair<Eng::Ref<GridTile>, Obstacle*>>& pieces) {
  std::vector<GridTile*> out;
  for (const auto& [ref, block] : pieces) {
    GridTile* t = ref.Get();
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    if (!block || block->isFloor()) out.push_back(t);
  }
  return out;
}

// The floor piece whose square holds the point (seen from above), if any.
GridTile* FloorUnder(const std::vector<GridTile*>& floor, const GridElements& grid, const Eng::Vec3& p) {
  const Board::GridFrame f = grid.Frame();
  const float reach = 0.45f * std::min(f.pitchX(), f.pitchY());
  GridTile* best = nullptr;
  float bestD = reach;
  for (GridTile* t : floor) {
    const Eng::Vec3 q = t->transform().position();
    const float d = std::max(std::fabs(q.x - p.x), std::fabs(q.z - p.z));
    if (d <= bestD) {
      bestD = d;
      best = t;
    }
  }
  return best;
}

std::string TileName(const GridTile* t) {
  return t ? "the tile at " + Cell(t->currentGridIndex) : std::string("no tile");
}

std::string FloorName(const GridTile* t) {
  return dynamic_cast<const Obstacle*>(t) ? std::string("a block in its gap") : std::string("a tile");
}

}  // namespace

const std::vector<std::string>& InvariantChecker::Names() {
  static const std::vector<std::string> names = {
      "liveness",         "graph-agrees",     "one-piece-per-cell", "block-rests",   "character-on-board",
      "character-tile",   "target-stays",     "coins-never-decrease", "tile-rest-pose", "one-block-selected", "push-straight",
      "same-taps-same-outcome", "undo-as-remaining-moves", "hidden-never-caught", "lit-tiles-push", "one-ending",
      "walk-avoids-cones",
  };
  return names;
}

bool InvariantChecker::Accepting(ExploreSession& s) {
  GameData& gd = s.gameData();
  if (gd.canMove && s.level() && s.agent()) return true;
  auto* screens = s.screens();
  if (!screens) return false;
  if (screens->levelComplete && screens->levelComplete->gameObject().activeInHierarchy()) return true;
  if (screens->gameOver && screens->gameOver->gameObject().activeInHierarchy()) return true;
  if (screens->tapToStart && screens->tapToStart->activeInHierarchy()) return true;
  return false;
}

bool InvariantChecker::Settled(ExploreSession& s) {
  GameData& gd = s.gameData();
  auto* level = s.level();
  auto* agent = s.agent();
  if (!gd.canMove || !level || !agent || agent->IsWalking() || agent->finalWalk.IsActive()) return false;
  for (const auto& b : level->obstacles)
    if (b && b->isMoving) return false;
  return s.scene().Service<Eng::Pathfinder>().pendingGraphUpdateCount() == 0;
}

bool InvariantChecker::Moved(ExploreSession& s) {
  std::vector<Eng::Vec3> now;
  if (auto* agent = s.agent()) now.push_back(agent->transform().position());
  if (auto* level = s.level())
    for (const auto& ref : level->obstacles)
      if (const Obstacle* b = ref.Get()) now.push_back(b->transform().position());
  const bool moved = now != moving_;
  moving_ = std::move(now);
  return moved;
}

int64_t InvariantChecker::StillFor(const void* key, const Eng::Vec3& p, const Eng::Quat& q, int64_t frame) {
  auto [it, added] = poses_.try_emplace(key, Pose{p, q, frame});
  Pose& pose = it->second;
  if (!added) {
    const Eng::Vec3 d = p - pose.position;
    const float turn = 1.0f - std::fabs(glm::dot(q, pose.rotation));
    if (glm::dot(d, d) > 1e-12f || turn > 1e-9f) {
      pose.position = p;
      pose.rotation = q;
      pose.since = frame;
    }
  }
  return frame - pose.since;
}

void InvariantChecker::ResetLevel(ExploreSession& s) {
  poses_.clear();
  pushStarts_.clear();
  nodes_.clear();
  targetRefs_.clear();
  ending_ = false;
  endings_ = 0;
  firstEnding_.clear();
  pushTap_.reset();
  pieces_.clear();
  fresh_.reset();
  if (auto* level = s.level())
    for (GridTile* t : level->gameObject().GetComponentsInChildren<GridTile>(true)) {
      if (t->gridType == GridType::Target) targetRefs_.emplace_back(t);
      pieces_.emplace_back(t, dynamic_cast<Obstacle*>(t));
    }
}

std::optional<Violation> InvariantChecker::AfterFrame(ExploreSession& s) {
  const int64_t frame = s.frame();
  using N = Notification;
  // What the bus said since the last frame: a new level on the board, or its end begun.
  const auto& bus = s.bus().received;
  // Anything on the bus (a tap taken, a path found) starts the character's quiet period again.
  if (busSeen_ < bus.size()) settledSince_ = -1;
  caughtSeen_ = walkStarted_ = tileTapSeen_ = boardTapSeen_ = false;
  // The endings begun this frame: a win (LevelCompleteAnim), a catch (DieForLOS), a loss to
  // the water (DieForNoPath). The rest follow one of those.
  std::vector<std::string> endings;
  for (; busSeen_ < bus.size(); ++busSeen_) {
    switch (bus[busSeen_].notification) {
      case N::CreateGameStage:
      case N::StageSetComplete:
        levelSeen_ = nullptr;
        endings.clear();
        break;
      // The level is built afresh; the coins of the stars taken back are gone with them, and
      // its play begins again.
      case N::MoveUndone:
        levelSeen_ = nullptr;
        coins_ = -1;
        endings.clear();
        break;
      // A hint is bought with coins: the price may leave the purse, nothing more.
      case N::HintAsked:
        if (coins_ >= 0)
          if (auto* data = s.app().GetLevelData()) coins_ = std::max(0, coins_ - std::max(0, data->hintPrice));
        break;
      case N::LevelCompleteAnim: endings.push_back("a win"); ending_ = true; break;
      case N::DieForLOS:
        endings.push_back("a guard's catch");
        caughtSeen_ = true;
        ending_ = true;
        break;
      case N::DieForNoPath: endings.push_back("a loss to the water"); ending_ = true; break;
      case N::TargetComplete:
      case N::LevelComplete:
      case N::GameOver: ending_ = true; break;
      case N::StartMove: walkStarted_ = true; break;
      case N::GridTileHit: tileTapSeen_ = true; break;
      case N::BoardTapped: boardTapSeen_ = true; break;
      default: break;
    }
  }
  if (levelSeen_ != s.level() || (s.level() && pieces_.empty())) {
    ResetLevel(s);
    levelSeen_ = s.level();
  }

  auto fail = [&](const std::string& name, const std::string& detail) {
    return std::optional<Violation>(Violation{name, detail, frame});
  };

  for (const std::string& e : endings) {
    if (++endings_ == 1) {
      firstEnding_ = e;
      continue;
    }
    return fail("one-ending", "the play ended twice: " + firstEnding_ + ", then " + e);
  }

  // A long walk across a wide board is the game at work, not stuck: the clock runs while
  // input is shut and neither the character nor a block moves.
  if (Accepting(s) || Moved(s)) {
    lastAccepting_ = frame;
  } else if (frame - lastAccepting_ > static_cast<int64_t>(kLivenessSeconds * 60.0f)) {
    lastAccepting_ = frame;
    return fail("liveness", "for " + Num(kLivenessSeconds) +
                                " s no tap has been accepted, nothing has moved and no result screen is up");
  }

  if (auto* data = s.app().GetLevelData()) {
    const int32_t coins = data->Coins();
    if (coins_ >= 0 && coins < coins_)
      return fail("coins-never-decrease", "the coins went down from " + std::to_string(coins_) + " to " +
                                              std::to_string(coins));
    coins_ = coins;
  }

  auto* level = s.level();
  GridElements* grid = s.grid();
  if (!level || !grid) return std::nullopt;

  for (const auto& ref : targetRefs_) {
    GridTile* t = ref.Get();
    if (!t) return fail("target-stays", "the target tile is gone from the board");
    if (t->gridType != GridType::Target)
      return fail("target-stays", "the target tile at " + Cell(t->currentGridIndex) + " is no longer the target (kind " +
                                      std::to_string(static_cast<int>(t->gridType)) + ")");
  }

  if (auto v = CheckCatch(s, frame)) return v;
  if (auto v = CheckWalk(s, frame)) return v;
  if (auto v = CheckPushTap(s, frame)) return v;
  if (auto v = CheckGraph(s, frame)) return v;
  return CheckPieces(s, frame, ending_);
}

std::optional<Violation> InvariantChecker::CheckCatch(ExploreSession& s, int64_t frame) {
  if (!caughtSeen_) return std::nullopt;
  auto* level = s.level();
  auto* agent = s.agent();
  if (!level || !agent) return std::nullopt;
  using LineOfSight::FieldOfView;
  using LineOfSight::ViewBox;
  // The board's own pieces as boxes: walls, raised spikes, and blocks that stand (at rest,
  // chosen or sliding), whatever their colliders say.
  std::vector<ViewBox> walls, blocks;
  auto box = [](const Eng::Bounds& b) { return ViewBox{b.min, b.max}; };
  for (Eng::Collider* c : level->gameObject().GetComponentsInChildren<Eng::Collider>()) {
    if (c->gameObject().name == "Wall" && c->enabled()) walls.push_back(box(c->bounds()));
  }
  for (auto* spikes : level->gameObject().GetComponentsInChildren<Scripts::Elements::SpikeGridAction>())
    if (Eng::SceneObject* trap = spikes->trapHolderObj.Get())
      if (Eng::Collider* c = trap->GetComponent<Eng::Collider>(); c && c->enabled()) walls.push_back(box(c->bounds()));
  for (const auto& ref : level->obstacles) {
    const Obstacle* b = ref.Get();
    if (!Shown(b) || b->isFloor() || b->isDropInWater) continue;
    if (const Eng::Collider* c = b->gameObject().GetComponent<Eng::Collider>()) blocks.push_back(box(c->bounds()));
  }
  for (FieldOfView* g : level->gameObject().GetComponentsInChildren<FieldOfView>()) {
    if (!g->isCheckComplete || g->visibleTargets.empty()) continue;
    std::vector<ViewBox> seenBy;
    if (g->obstacleMask & Eng::Layers::Mask(Board::kDefaultLayer)) seenBy = walls;
    if (g->obstacleMask & (Eng::Layers::Mask(Board::kBlockLayer) | Eng::Layers::Mask(Board::kScreenLayer)))
      seenBy.insert(seenBy.end(), blocks.begin(), blocks.end());
    // Where the guard saw the character: its feet at the moment of the look.
    const Eng::Vec3 feet(g->targetPos.x, agent->transform().position().y, g->targetPos.z);
    const Eng::Vec3 eye = g->transform().position();
    if (FieldOfView::Sees(eye, g->transform().eulerAngles().y, g->viewRadius, g->viewAngle, feet,
                          Board::kCharacterRadius, Board::kCharacterHeight, seenBy))
      continue;
    const Eng::Vec2i cell = s.grid() ? s.grid()->PositionToCoord(feet) : Eng::Vec2i(0);
    return Violation{"hidden-never-caught", "a guard caught the character at " + Cell(cell) +
                                                " where the board's walls, spikes and blocks hide it from him",
                     frame};
  }
  return std::nullopt;
}

std::optional<Violation> InvariantChecker::CheckWalk(ExploreSession& s, int64_t frame) {
  if (!walkStarted_) return std::nullopt;
  auto* level = s.level();
  auto* agent = s.agent();
  if (!level || !agent || !agent->path || agent->FollowsPush() || !agent->IsWalking()) return std::nullopt;
  // Judged on a board at rest: a block or a part on the move changes the cones under the walk.
  for (const auto& b : level->obstacles)
    if (b && b->isMoving) return std::nullopt;
  if (!level->movingParts.empty()) return std::nullopt;
  const Eng::StepFilter watched = agent->ConeSteps();
  if (!watched) return std::nullopt;
  const Eng::Path& path = *agent->path;
  const Eng::GridGraph& graph = s.scene().Service<Eng::Pathfinder>().graph();
  bool crosses = false;
  for (size_t i = 1; i < path.nodes.size() && !crosses; ++i)
    crosses = watched(graph.nodes()[static_cast<size_t>(path.nodes[i - 1])], graph.nodes()[static_cast<size_t>(path.nodes[i])]);
  if (!crosses || path.nodes.size() < 2) return std::nullopt;
  Eng::GridSearch search;
  std::vector<int> clear;
  if (!search.Run(graph, path.nodes.front(), path.nodes.back(), path.traversableTags, clear, &watched))
    return std::nullopt;
  const Eng::GridNode& end = graph.nodes()[static_cast<size_t>(path.nodes.back())];
  const Eng::Vec2i cell = s.grid() ? s.grid()->PositionToCoord(end.position) : Eng::Vec2i(end.x, end.z);
  return Violation{"walk-avoids-cones", "a walk to " + Cell(cell) + " crosses a guard's cone though a way of " +
                                            std::to_string(clear.size()) + " cells there crosses none",
                   frame};
}

std::optional<Violation> InvariantChecker::CheckPushTap(ExploreSession& s, int64_t frame) {
  // How long a push may take to start after its tap (the path is searched a frame later).
  constexpr int64_t kPushStartFrames = 45;
  GameData& gd = s.gameData();
  if (pushTap_) {
    const Obstacle* b = pushTap_->block;
    bool alive = false;
    if (auto* level = s.level())
      for (const auto& ref : level->obstacles) alive = alive || ref.Get() == b;
    if (!alive || ending_) {
      pushTap_.reset();
    } else {
      if (b->isMoving || b->isDropInWater) pushTap_->pushed = true;
      // Any later tap taken on the board (a tile, a block, the character's own tile, which
      // puts the block back) comes before a push whose way is still being searched: the
      // last tap is the one the game follows.
      const bool superseded = (tileTapSeen_ || boardTapSeen_) && frame > pushTap_->frame;
      if (pushTap_->pushed && !pushTap_->lit) {
        GridTile* t = pushTap_->tile.Get();
        pushTap_.reset();
        return Violation{"lit-tiles-push", "a tap on " + TileName(t) + ", not lit, pushed the chosen block", frame};
      }
      if (pushTap_->pushed || superseded || frame - pushTap_->frame >= kPushStartFrames) {
        const bool missed = pushTap_->lit && !pushTap_->pushed && !superseded;
        GridTile* t = pushTap_->tile.Get();
        pushTap_.reset();
        if (missed)
          return Violation{"lit-tiles-push", "a tap on " + TileName(t) + ", lit for the chosen block, did not push it",
                           frame};
      }
    }
  }
  if (!tileTapSeen_ || pushTap_) return std::nullopt;
  const Obstacle* chosen = gd.selectedObstacle.Get();
  GridTile* tapped = gd.nextTile.Get();
  // A tap on the block itself (a push into the water at once) is no destination tap.
  if (!chosen || chosen->isMoving || !tapped || tapped == chosen->gridTile.Get() || tapped == chosen) return std::nullopt;
  PushTap t;
  t.block = chosen;
  t.tile = tapped;
  t.lit = tapped->highlightObj && tapped->highlightObj->activeSelf();
  t.frame = frame;
  pushTap_ = t;
  return std::nullopt;
}

std::optional<Violation> InvariantChecker::CheckGraph(ExploreSession& s, int64_t frame) {
  Eng::Pathfinder& nav = s.scene().Service<Eng::Pathfinder>();
  const Eng::GridGraph& graph = nav.graph();
  if (graph.empty() || !nav.sampler()) {
    fresh_.reset();
    return std::nullopt;
  }
  // The scan reads only the colliders on the graph's layers: while none of them has moved,
  // changed layer or been switched on or off, last frame's scan still says what the board is.
  const Eng::GridGraphSettings& settings = graph.settings();
  const Eng::LayerMask layers = settings.groundMask | settings.obstacleMask;
  size_t print = 1469598103934665603ull;
  auto mix = [&print](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) print = (print ^ bytes[i]) * 1099511628211ull;
  };
  for (const Eng::Collider* c : s.scene().Service<Eng::PhysicsWorld>().colliders()) {
    const int layer = c->gameObject().layer();
    if (!(layers & Eng::Layers::Mask(layer))) continue;
    const Eng::Bounds b = c->bounds();
    if (c->isTrigger) continue;  // the scan reads no trigger
    mix(&c, sizeof c);
    mix(&layer, sizeof layer);
    mix(&b, sizeof b);
  }
  if (!fresh_ || print != freshPrint_) {
    if (!fresh_) fresh_ = std::make_unique<Eng::GridGraph>();
    fresh_->Scan(settings, *nav.sampler());
    freshPrint_ = print;
    boardStillSince_ = frame;
  }
  // A part of the board in motion (a turn, a slide, a block falling) is shut to walkers
  // until it comes to rest: the graph is held to the board once the board stands still.
  const bool boardStill = frame - boardStillSince_ >= kSettleFrames;
  if (nodes_.size() != graph.nodes().size()) {
    nodes_.assign(graph.nodes().size(), NodeWatch{});
    for (size_t i = 0; i < nodes_.size(); ++i) {
      nodes_[i].fresh = fresh_->nodes()[i].walkable;
      nodes_[i].height = fresh_->nodes()[i].position.y;
      nodes_[i].freshSince = frame;
    }
  }
  const bool quiet = nav.pendingGraphUpdateCount() == 0;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    NodeWatch& w = nodes_[i];
    // The board under a cell has settled when neither its walkability nor its ground height
    // (a block falling into its gap, a part of the board turning) has changed for a while.
    const bool now = fresh_->nodes()[i].walkable;
    const float height = fresh_->nodes()[i].position.y;
    if (now != w.fresh || std::fabs(height - w.height) > 1e-3f) {
      w.fresh = now;
      w.height = height;
      w.freshSince = frame;
    }
    const bool mismatch = graph.nodes()[i].walkable != now;
    if (!mismatch) {
      w.mismatchSince = -1;
      continue;
    }
    if (w.mismatchSince < 0) w.mismatchSince = frame;
    if (quiet && boardStill && frame - w.mismatchSince >= kGraphSettleFrames && frame - w.freshSince >= kSettleFrames) {
      const Eng::GridNode& n = graph.nodes()[i];
      const Eng::Vec2i cell = s.grid() ? s.grid()->PositionToCoord(fresh_->CellCentre(n.x, n.z)) : Eng::Vec2i(n.x, n.z);
      w.mismatchSince = frame;  // once per lasting disagreement
      return Violation{"graph-agrees",
                       "the navigation graph has the cell " + Cell(cell) + (n.walkable ? " walkable" : " blocked") +
                           " but the board there is " + (now ? "open floor" : "no floor, or floor with something on it"),
                       frame};
    }
  }
  return std::nullopt;
}

std::optional<Violation> InvariantChecker::CheckPieces(ExploreSession& s, int64_t frame, bool ending) {
  auto* level = s.level();
  GridElements* grid = s.grid();
  GameData& gd = s.gameData();
  const std::vector<GridTile*> floor = FloorOf(pieces_);
  const Board::GridFrame f = grid->Frame();
  auto fail = [&](const std::string& name, const std::string& detail) {
    return std::optional<Violation>(Violation{name, detail, frame});
  };

  // Tiles come back to their rest pose: upright, on the board's lattice; a block lying in its
  // gap is the only floor of its cell (a part of the board never comes to rest on it).
  std::map<std::pair<int, int>, const GridTile*> floorCells;
  for (GridTile* t : floor) {
    if (!Shown(t)) continue;
    const Eng::Vec3 p = t->transform().position();
    if (StillFor(t, p, t->transform().rotation(), frame) < kSettleFrames) continue;
    const Eng::Vec2i at = f.PositionToCoord(p);
    if (auto [it, added] = floorCells.try_emplace({at.x, at.y}, t);
        !added && (dynamic_cast<const Obstacle*>(t) || dynamic_cast<const Obstacle*>(it->second)))
      return fail("one-piece-per-cell", "two pieces of floor lie on " + Cell(at) + ": " + FloorName(it->second) + " and " +
                                            FloorName(t));
    const Eng::Vec3 q = f.CoordToPosition(f.PositionToCoord(p).x, f.PositionToCoord(p).y);
    const float dx = p.x - q.x, dz = p.z - q.z;
    if (std::fabs(dx) > 1e-3f || std::fabs(dz) > 1e-3f)
      return fail("tile-rest-pose", TileName(t) + " has come to rest off its square, displaced by (" + Num(dx) + ", " +
                                        Num(dz) + ")");
    const Eng::Vec3 up = t->transform().rotation() * Eng::Vec3(0.0f, 1.0f, 0.0f);
    if (up.y < 0.999f) return fail("tile-rest-pose", TileName(t) + " has come to rest tilted");
  }

  // Blocks: where each stands, and which of them look selected.
  std::map<std::pair<int, int>, const Obstacle*> occupied;
  int lookSelected = 0;
  const Obstacle* selectedLook = nullptr;
  for (const auto& ref : level->obstacles) {
    Obstacle* b = ref.Get();
    if (!Shown(b) || b->isFloor()) continue;
    const Eng::Vec3 p = b->transform().position();
    const int64_t still = StillFor(b, p, b->transform().rotation(), frame);
    if (b->isDropInWater) {
      if (still >= 180)
        return fail("block-rests", "a block dropped at " + Cell(grid->PositionToCoord(p)) +
                                       " has stopped without resting in its gap or sinking");
      continue;
    }
    Eng::Collider* c = b->GetCollider();
    if (b->gameObject().layer() == Board::kSelectedBlockLayer || (c && !c->enabled())) {
      ++lookSelected;
      selectedLook = b;
    }
    if (b->isMoving) {
      // A push slides the block along one row or column, never round a corner.
      auto [from, began] = pushStarts_.try_emplace(b, p);
      const Eng::Vec3 d = p - from->second;
      if (std::fabs(d.x) > 1e-3f && std::fabs(d.z) > 1e-3f)
        return fail("push-straight", "a block pushed from " + Cell(grid->PositionToCoord(from->second)) +
                                         " has left its line, now at (" + Num(p.x) + ", " + Num(p.z) + ") in the world");
      continue;
    }
    pushStarts_.erase(b);
    if (still < kSettleFrames) continue;
    const Eng::Vec2i cell = grid->PositionToCoord(p);
    GridTile* under = FloorUnder(floor, *grid, p);
    if (!under) return fail("block-rests", "a block stands at " + Cell(cell) + " over no tile");
    if (b->gridTile.Get() != under)
      return fail("block-rests", "the block at " + Cell(cell) + " stands on " + TileName(under) + " but records " +
                                     TileName(b->gridTile.Get()));
    auto [it, added] = occupied.try_emplace({cell.x, cell.y}, b);
    if (!added) return fail("one-piece-per-cell", "two blocks stand on " + Cell(cell));
  }
  if (lookSelected > 1)
    return fail("one-block-selected", std::to_string(lookSelected) + " blocks are selected at once (see-through, "
                                                                      "collider off)");
  if (lookSelected == 1 && gd.selectedObstacle.Get() != selectedLook && !selectedLook->isMoving &&
      StillFor(selectedLook, selectedLook->transform().position(), selectedLook->transform().rotation(), frame) >=
          kSettleFrames)
    return fail("one-block-selected", "the block at " + Cell(grid->PositionToCoord(selectedLook->transform().position())) +
                                          " is left half-selected while the game has " +
                                          (gd.selectedObstacle ? "another block" : "no block") + " selected");

  // The character, standing still with input open.
  // A tap takes a frame or two to become a walk (the path is searched in a later frame): the
  // character is held to its tile once it has stood still with input open for a while.
  auto* agent = s.agent();
  if (ending || !agent || !Settled(s)) {
    settledSince_ = -1;
    return std::nullopt;
  }
  if (settledSince_ < 0) settledSince_ = frame;
  // (quiet: nothing on the bus and nothing moving since settledSince_)
  if (frame - settledSince_ < kSettleFrames) return std::nullopt;
  const Eng::Vec3 p = agent->transform().position();
  const Eng::Vec2i cell = grid->PositionToCoord(p);
  GridTile* under = FloorUnder(floor, *grid, p);
  if (!under) return fail("character-on-board", "the character stands at " + Cell(cell) + " over no tile");
  if (occupied.count({cell.x, cell.y}))
    return fail("one-piece-per-cell", "the character and a block share " + Cell(cell));
  if (fresh_) {
    const Eng::GridNode* node = fresh_->GetNearest(p);
    if (node && !node->walkable)
      return fail("character-on-board", "the character stands at " + Cell(cell) + " where the board has no open floor");
  }
  // The tile's own mark of the character, which the blocks beside it read.
  for (GridTile* t : floor)
    if (t != under && t->aStarAIplayer.Get() == agent)
      return fail("character-tile", "the character stands on " + TileName(under) + " but " + TileName(t) +
                                        " is marked as holding it");
  if (under->aStarAIplayer.Get() != agent)
    return fail("character-tile", "the character stands on " + TileName(under) + " but that tile has lost its mark "
                                                                                   "of the character");
  if (gd.currentTile.Get() != under || agent->currentTile.Get() != under)
    return fail("character-tile", "the character stands on " + TileName(under) + " but the game records " +
                                      TileName(gd.currentTile.Get()) + " (agent: " +
                                      TileName(agent->currentTile.Get()) + ")");
  return std::nullopt;
}

}  // namespace Vantrel::Explore
