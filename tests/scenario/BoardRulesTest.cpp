// The board never traps or cheats the player: each case is played through taps on the real
// game, on a starter level or a small level that shows the rule.
#include <gtest/gtest.h>

#include <optional>

#include "PiecesScenarioFixture.h"
#include "app/BusRecorder.h"
#include "app/ScriptHooks.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridAction.h"
#include "game/board/NoWayMark.h"

namespace piecesscenario {
namespace {

using Vantrel::Scripts::Elements::SpikeGridAction;

class BoardRules : public PiecesScenarioBase {
 protected:
  bool NodeOpen(GridTile* t) {
    return game->scene().Service<Eng::Pathfinder>().GetNearest(t->transform().position())->walkable;
  }
  bool AtRest(Obstacle* b) {
    return b->gameObject().layer() == Vantrel::Board::kBlockLayer &&
           b->gameObject().GetComponent<Eng::Collider>()->enabled() && !NodeOpen(b->gridTile.Get()) &&
           b->obsRenderer->sharedMaterial(0) == b->rockNormalMat[0].get();
  }
  bool Lit(GridTile* t) { return t->highlightObj && t->highlightObj->activeSelf(); }
  // The game takes a tap again: input open and the character standing.
  bool Accepting() { return game->gameData().canMove && !agent()->IsWalking(); }
  // Camera turn requests, with their angles, in order.
  void ListenForTurns() {
    auto& rec = game->scene().CreateObject("TurnRecorder").AddComponent<Vantrel::App::BusRecorder>();
    rec.onReceive = [this](Notification n, Vantrel::App::BusRecorder::NotificationParam* p) {
      if (n == Notification::RotateCamera && p && p->vector3Data && !p->vector3Data->empty())
        turns.push_back(p->vector3Data->front());
    };
    game->app().controllers.push_back(&rec);
  }
  std::vector<Eng::Vec3> turns;
};

// A walk whose way is taken from under it ends where the player can act again.
TEST_F(BoardRules, AJettySwungAwayUnderTheWalkStopsTheWalkOnSolidGround) {
  StartFile(StarterLevel("06-swivel.level"));
  // The jetty's far end: the way crosses the plate that swings the jetty.
  TapCell(3, 3);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::PathComplete) && Accepting(); }, 4.0f))
      << "the walk never ended in a state that takes taps";
  EXPECT_NE(game->gameData().currentTile.Get(), nullptr);
  game->Seconds(1.5f);  // the jetty has come round
  TapCell(7, 1);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 8.0f));
  EXPECT_FALSE(game->Saw(Notification::DieForNoPath));
}

// A plate that turns the camera first still settles the board once its part has turned.
TEST_F(BoardRules, APartTurnedAfterTheCameraOpensTheWayItNowMakes) {
  Start("swivelcam");
  TapCell(2, 0);
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  game->Seconds(2.0f);
  auto* plate = static_cast<Vantrel::Scripts::Elements::RotateGridAction*>(tile(2, 0)->gridAction.Get());
  ASSERT_NE(plate, nullptr);
  const Eng::Vec3 angles = plate->target->transform().localEulerAngles();
  EXPECT_NEAR(angles.y, 90.0f, 1e-3f);
  EXPECT_TRUE(NodeOpen(tile(3, 0)));
  ASSERT_NE(tile(5, 0), nullptr) << "the jetty's end has come round";
  EXPECT_TRUE(NodeOpen(tile(5, 0)));
  EXPECT_EQ(tile(3, 2), nullptr);
  auto& nav = game->scene().Service<Eng::Pathfinder>();
  EXPECT_FALSE(nav.GetNearest(level()->gridElements->CoordToPosition(3, 2))->walkable) << "water where it was";
  TapCell(7, 0);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 8.0f));
}

// A part never comes to rest on another piece: with the stone lying in the gap the arm
// would swing into, the plate shows the red cross on the stone and the jetty stays, its
// way to the target still open.
TEST_F(BoardRules, APartDoesNotTurnOntoAStoneLyingInItsWay) {
  Start("turnstone");
  TapCell(0, 1);
  ASSERT_TRUE(game->RunUntil([&] { return agent()->currentTile.Get() == tile(0, 1); }, 4.0f));
  ASSERT_TRUE(Settle());
  TapBlock();
  TapCell(2, 1);
  ASSERT_TRUE(game->RunUntil([&] { return block()->gridTile.Get() == tile(2, 1); }, 4.0f));
  ASSERT_TRUE(Settle());
  TapBlock();  // beside the gap: into it at once
  ASSERT_TRUE(game->RunUntil([&] { return block()->isFloor(); }, 4.0f));
  ASSERT_TRUE(Settle());
  GridTile* arm = tile(2, 2);
  ASSERT_NE(arm, nullptr);
  TapCell(0, 3);  // onto the plate
  ASSERT_TRUE(game->RunUntil([&] { return agent()->currentTile.Get() == tile(0, 3); }, 6.0f));
  game->Seconds(1.5f);
  auto* plate = static_cast<Vantrel::Scripts::Elements::RotateGridAction*>(tile(0, 3)->gridAction.Get());
  ASSERT_NE(plate, nullptr);
  EXPECT_FALSE(plate->isActivated);
  EXPECT_EQ(arm->currentGridIndex, Eng::Vec2i(2, 2));
  EXPECT_LT(glm::length(arm->transform().position() - level()->gridElements->CoordToPosition(2, 2)), 1e-3f);
  auto* cross = level()->gameObject().GetComponentInChildren<Vantrel::Scripts::Elements::NoWayMark>(true);
  ASSERT_NE(cross, nullptr);
  EXPECT_LT(glm::length(Eng::Vec2(cross->transform().position().x - block()->transform().position().x,
                                  cross->transform().position().z - block()->transform().position().z)),
            1e-3f)
      << "the red cross shows on the stone";
  TapCell(2, 3);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 10.0f));
}

// A block riding a part of the board as it turns takes no tap: a push then would slide it
// off its line while the part turns under it. Once the part is at rest it is chosen as ever.
TEST_F(BoardRules, ABlockOnATurningPartTakesNoPushUntilThePartIsAtRest) {
  Start("pivotstone");
  TapCell(0, 2);
  ASSERT_TRUE(game->RunUntil([&] { return agent()->currentTile.Get() == tile(0, 2); }, 4.0f));
  ASSERT_TRUE(Settle());
  TapBlock();
  TapCell(2, 2);  // onto the jetty's pivot
  ASSERT_TRUE(game->RunUntil([&] { return block()->isMoving; }, 2.0f));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(block()->gridTile.Get(), tile(2, 2));
  auto* plate = static_cast<Vantrel::Scripts::Elements::RotateGridAction*>(tile(2, 1)->gridAction.Get());
  ASSERT_NE(plate, nullptr);
  TapCell(2, 1);  // onto the plate, beside the stone: the jetty turns with the stone on it
  ASSERT_TRUE(game->RunUntil([&] { return plate->isActivated; }, 4.0f));
  TapBlock();
  game->Frames(20);
  EXPECT_FALSE(block()->isMoving) << "no push while the jetty turns";
  EXPECT_EQ(game->gameData().selectedObstacle.Get(), nullptr);
  game->Seconds(1.5f);
  ASSERT_TRUE(Settle());
  EXPECT_LT(DistanceTo(2, 1), 1e-3f);
  const Eng::Vec3 at = block()->transform().position() - level()->gridElements->CoordToPosition(2, 2);
  EXPECT_LT(glm::length(Eng::Vec2(at.x, at.z)), 1e-3f) << "the stone turned in place on the pivot";
  TapBlock();  // now it is chosen, the jetty's arm lit beyond it
  EXPECT_EQ(game->gameData().selectedObstacle.Get(), block());
  ASSERT_NE(tile(2, 4), nullptr);
  EXPECT_TRUE(Lit(tile(2, 4)));
}

// A character standing on a part of the board when it moves rides along, and the board
// then knows the part's tiles where they are.
TEST_F(BoardRules, ACharacterOnAMovingPartRidesItAndArrivesWhereItEnds) {
  Start("ride");
  GridTile* ferry = tile(2, 0);
  TapCell(1, 0);
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  game->Seconds(0.3f);
  TapCell(3, 0);  // the plate: the block rests on it, the character one cell behind, on the ferry
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::GridMoveUpdate); }, 4.0f));
  ASSERT_TRUE(game->RunUntil([&] { return Accepting(); }, 2.0f));
  EXPECT_LT(DistanceTo(2, 1), 1e-3f);
  EXPECT_EQ(ferry->currentGridIndex, Eng::Vec2i(2, 1));
  EXPECT_EQ(level()->gridElements->GetGrid(2, 1), ferry);
  EXPECT_EQ(level()->gridElements->GetGrid(2, 0), nullptr) << "neither the ferry nor the block it carried there";
  EXPECT_EQ(game->gameData().currentTile.Get(), ferry);
  EXPECT_TRUE(NodeOpen(ferry));
  TapCell(4, 1);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 6.0f));
}

TEST_F(BoardRules, ATapWithNoWayThereLeavesTheBlockBesideTheCharacterPushable) {
  StartFile(StarterLevel("07-bridge.level"));
  TapCell(5, 1);  // the target, across the gap
  game->Seconds(0.5f);
  ASSERT_TRUE(Accepting());
  EXPECT_FALSE(game->Saw(Notification::StartMove));
  TapBlock();
  EXPECT_TRUE(game->Saw(Notification::HitObstacle));
  ASSERT_TRUE(game->RunUntil([&] { return block()->isFloor(); }, 4.0f));
  ASSERT_TRUE(Settle());
  TapCell(5, 1);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 8.0f));
}

TEST_F(BoardRules, ABlockOnTheBordersEdgeIsPushedOffIntoTheWater) {
  StartFile(StarterLevel("10-spikes.level"));
  TapCell(1, 0);  // below the block, which stands on the far row
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  ASSERT_LT(DistanceTo(1, 0), 1e-3f);
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForNoPath); }, 4.0f));
  EXPECT_TRUE(block()->isDropInWater);
  EXPECT_EQ(game->gameData().selectedObstacle.Get(), nullptr);
  EXPECT_LT(DistanceTo(1, 1), 1e-3f) << "the character follows into the block's cell";
}

TEST_F(BoardRules, ChoosingASecondBlockPutsTheFirstBackToRest) {
  Start("two");
  Obstacle* left = block(0);
  Obstacle* right = block(1);
  TapBlock(0);
  ASSERT_EQ(game->gameData().selectedObstacle.Get(), left);
  ASSERT_TRUE(Lit(tile(0, 0)));
  game->Seconds(0.3f);
  TapBlock(1);
  ASSERT_EQ(game->gameData().selectedObstacle.Get(), right);
  EXPECT_TRUE(AtRest(left));
  EXPECT_FALSE(Lit(tile(0, 0)));
  EXPECT_TRUE(Lit(tile(4, 0)));
  game->Seconds(0.3f);

  // Out of line with the chosen block: no push, and the walk goes round the first block.
  TapCell(0, 0);
  bool throughLeft = false;
  ASSERT_TRUE(game->RunUntil(
      [&] {
        if (DistanceTo(1, 0) < 0.4f) throughLeft = true;
        return game->Saw(Notification::PathComplete) && Accepting();
      },
      6.0f));
  EXPECT_LT(DistanceTo(0, 0), 1e-3f);
  EXPECT_FALSE(throughLeft);
  EXPECT_TRUE(AtRest(left));
  EXPECT_TRUE(AtRest(right));
  EXPECT_EQ(game->gameData().selectedObstacle.Get(), nullptr);
}

// With the block chosen, a tap in its row is a push only when the way there runs straight
// through the block; a way that bends is a walk, and a cell closed to blocks stops the push.
TEST_F(BoardRules, APushRunsStraightOrNotAtAll) {
  struct Case {
    const char* level;
    int tapX;
    int blockEnds;      // column the block rests on
    int characterEnds;  // column the character stands on
  } cases[] = {
      {"bent", 2, 2, 1},     // straight: one cell
      {"bent", 4, 1, 4},     // beyond the hole: the way bends, so the character walks round
      {"nopush", 4, 1, 4},   // the closed cell itself is not lit: a walk round to it, no push
      {"nopush", 3, 3, 2},   // short of it, lit: as far as the tap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " tap " + std::to_string(c.tapX));
    Start(c.level);
    TapBlock();
    ASSERT_TRUE(game->Saw(Notification::HitObstacle));
    game->Seconds(0.3f);
    TapCell(c.tapX, 0);
    game->Seconds(0.2f);
    bool bent = false;
    ASSERT_TRUE(game->RunUntil(
        [&] {
          if (std::fabs(block()->transform().position().z - tile(0, 0)->transform().position().z) > 0.1f) bent = true;
          return Accepting() && !BlockMoving() && !game->gameData().selectedObstacle;
        },
        8.0f));
    EXPECT_FALSE(bent) << "the block left its row";
    EXPECT_EQ(block()->gridTile.Get(), tile(c.blockEnds, 0));
    const Eng::Vec3 off = block()->transform().position() - level()->gridElements->CoordToPosition(c.blockEnds, 0);
    EXPECT_LT(glm::length(Eng::Vec2(off.x, off.z)), 1e-3f);
    EXPECT_LT(DistanceTo(c.characterEnds, 0), 1e-3f);
    EXPECT_TRUE(AtRest(block()));
  }
  // The target, in line beyond the closed cell: not lit, so a walk round to it, which wins,
  // and the block stays.
  Start("nopush");
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  game->Seconds(0.3f);
  TapCell(5, 0);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 8.0f));
  EXPECT_EQ(block()->gridTile.Get(), tile(1, 0));
}

// Something on the tile beyond the block (another block, an unusable stone tile) or a cell
// closed to blocks leaves no push to make: the tap chooses nothing, and nothing invites it.
TEST_F(BoardRules, ABlockWithItsWayBarredCannotBeChosen) {
  for (const char* name : {"stone", "pair", "nopushnext"}) {
    SCOPED_TRACE(name);
    Start(name);
    TapBlock(0);
    game->Seconds(1.0f);
    EXPECT_FALSE(game->Saw(Notification::HitObstacle));
    EXPECT_FALSE(game->Saw(Notification::UnlockGrid));
    EXPECT_EQ(game->gameData().selectedObstacle.Get(), nullptr);
    EXPECT_EQ(block(0)->gridTile.Get(), tile(1, 0));
    EXPECT_TRUE(AtRest(block(0)));
    EXPECT_TRUE(Accepting());
  }
}

TEST_F(BoardRules, NobodyWalksOntoAnUnusableTile) {
  Start("stonewalk");
  EXPECT_FALSE(NodeOpen(tile(1, 0)));
  TapCell(2, 0);
  bool onStone = false;
  ASSERT_TRUE(game->RunUntil(
      [&] {
        if (DistanceTo(1, 0) < 0.5f) onStone = true;
        return game->Saw(Notification::TargetComplete);
      },
      8.0f));
  EXPECT_FALSE(onStone) << "the way goes round by the far row";
}

// Spikes raised by leaving their plate never rise through the character: they wait until it
// has left their cell, and the walk goes on.
TEST_F(BoardRules, SpikesDoNotRiseUnderTheCharacter) {
  struct Case {
    const char* what;
    int tapX;
  } cases[] = {{"through the gate", 3}, {"onto the gate, then on", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("gate");
    auto* spikes = static_cast<SpikeGridAction*>(tile(1, 0)->gridAction.Get());
    ASSERT_NE(spikes, nullptr);
    GridTile* gate = tile(2, 0);
    TapCell(1, 0);  // onto the plate: down
    game->Seconds(0.2f);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(game->RunUntil([&] { return NodeOpen(gate); }, 3.0f));
    bool impaled = false;
    auto watch = [&] {
      const bool inGate = DistanceTo(2, 0) < 0.5f;
      if (inGate && (!NodeOpen(gate) || spikes->spikeObj->transform().localPosition().y > 0.01f)) impaled = true;
    };
    TapCell(c.tapX, 0);
    game->Seconds(0.2f);
    ASSERT_TRUE(game->RunUntil([&] { watch(); return Accepting(); }, 4.0f));
    game->Seconds(0.5f);
    watch();
    if (c.tapX == 2) {
      EXPECT_LT(DistanceTo(2, 0), 1e-3f);
      EXPECT_TRUE(NodeOpen(gate)) << "the character stands there";
      TapCell(3, 0);
      game->Seconds(0.2f);
      ASSERT_TRUE(game->RunUntil([&] { watch(); return Accepting(); }, 4.0f));
    }
    EXPECT_LT(DistanceTo(3, 0), 1e-3f);
    ASSERT_TRUE(game->RunUntil([&] { return !NodeOpen(gate); }, 2.0f)) << "up once the cell is clear";
    EXPECT_FALSE(impaled);
  }
}

// Each cell of a gap is a gap of its own: each takes a block, which becomes floor there.
TEST_F(BoardRules, EachCellOfAGapTakesABlock) {
  Start("twogaps");
  TapBlock(0);
  ASSERT_TRUE(game->RunUntil([&] { return block(0)->isFloor(); }, 4.0f));
  ASSERT_TRUE(Settle());
  TapCell(0, 0);
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  TapBlock(1);
  ASSERT_TRUE(game->RunUntil([&] { return block(1)->isFloor(); }, 4.0f));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(block(0)->currentGridIndex, Eng::Vec2i(2, 1));
  EXPECT_EQ(block(1)->currentGridIndex, Eng::Vec2i(2, 0));
  EXPECT_EQ(tile(2, 1), block(0));
  EXPECT_EQ(tile(2, 0), block(1));
  TapCell(3, 0);
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  EXPECT_LT(DistanceTo(3, 0), 1e-3f);
  EXPECT_FALSE(game->Saw(Notification::DieForNoPath));
}

TEST_F(BoardRules, OnlyTheTilesAPushCanEndOnAreLit) {
  Start("nopush");
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  EXPECT_TRUE(Lit(tile(2, 0)));
  EXPECT_TRUE(Lit(tile(3, 0)));
  EXPECT_FALSE(Lit(tile(4, 0))) << "closed to blocks";
  EXPECT_FALSE(Lit(tile(5, 0)));
}

TEST_F(BoardRules, TwoQuickTapsOnATileLeaveItAtRest) {
  StartFile(StarterLevel("07-bridge.level"));
  GridTile* t = tile(4, 1);  // across the gap: no way there, so both taps count
  const Eng::Vec3 rest = t->transform().position();
  TapCell(4, 1);
  game->Frames(6);
  TapCell(4, 1);
  game->Frames(3);
  EXPECT_GT(glm::length(t->transform().position() - rest), 1e-4f) << "the second tap shakes the tile";
  game->Seconds(1.0f);
  EXPECT_LT(glm::length(t->transform().position() - rest), 1e-5f);
}

TEST_F(BoardRules, ATravellingBlockDoesNotInviteAPush) {
  struct Case {
    const char* what;
    bool tapDestination;
  } cases[] = {{"pushed at once into its gap", false}, {"pushed to a tapped tile", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.tapDestination ? "select" : "bridge");
    TapBlock();
    if (c.tapDestination) {
      game->Seconds(0.3f);
      TapCell(3, 0);
    }
    bool travelled = false, lit = false;
    ASSERT_TRUE(game->RunUntil(
        [&] {
          if (block()->isMoving) {
            travelled = true;
            if (block()->rockNormalMat[0]->color == block()->highlightColor1) lit = true;
          }
          return travelled && !BlockMoving() && Accepting();
        },
        6.0f));
    EXPECT_FALSE(lit);
  }
}

// A camera-turn tile turns the view whenever the character crosses it, so where the view
// points never depends on where a walk happened to stop.
TEST_F(BoardRules, ACameraTurnTileActsOnEveryCrossing) {
  struct Case {
    const char* what;
    std::vector<Eng::Vec2i> taps;
  } cases[] = {
      {"stop on the corner, then on to the target", {{5, 0}, {6, 3}}},
      {"straight to the target", {{6, 3}}},
      {"stop on the corner, then beyond the turn-back tile", {{5, 0}, {5, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    turns.clear();
    StartFile(StarterLevel("03-turn.level"));
    ListenForTurns();
    for (const Eng::Vec2i& t : c.taps) {
      TapCell(t.x, t.y);
      game->Seconds(0.2f);
      ASSERT_TRUE(game->RunUntil([&] { return Accepting() || game->Saw(Notification::LevelCompleteAnim); }, 8.0f));
    }
    ASSERT_GE(turns.size(), 2u);
    EXPECT_NEAR(turns.front().y, -35.0f, 1e-3f) << "the corner";
    EXPECT_NEAR(turns.back().y, 0.0f, 1e-3f) << "turned back";
  }
}

// A script's tapcell presses the piece on the cell, at a point of it the camera sees: the
// tile behind a block, not the block in front of its centre.
TEST_F(BoardRules, ATapOnACellPressesThePieceStandingThereWhereItIsSeen) {
  Start("screened");
  const auto& cellPoint = Vantrel::App::GetCellToWorld();
  ASSERT_TRUE(cellPoint);
  // A low view from the near side, so that the tile's centre is behind the block.
  Eng::Camera* cam = Eng::Camera::main();
  const Eng::Vec3 look = tile(1, 1)->transform().position();
  const Eng::Vec3 eye = look + Eng::Vec3(0.0f, 3.6f, -3.1f);
  cam->transform().SetPosition(eye);
  cam->transform().SetRotation(Eng::Math::LookRotation(look - eye));
  const Eng::Vec3 s = cam->WorldToScreenPoint(tile(1, 1)->transform().position());
  Eng::RaycastHit hit;
  ASSERT_TRUE(game->scene().Service<Eng::PhysicsWorld>().Raycast(cam->ScreenPointToRay({s.x, s.y}), hit, 1000.0f,
                                                                  cam->cullingMask));
  ASSERT_EQ(hit.gameObject, &block()->gameObject());

  TapAt(*cellPoint({1, 1}));
  EXPECT_FALSE(game->Saw(Notification::HitObstacle));
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  EXPECT_LT(DistanceTo(1, 1), 1e-3f);
  // The block's own cell is the block.
  TapAt(*cellPoint({1, 0}));
  EXPECT_TRUE(game->Saw(Notification::HitObstacle));
}

// Once a loss is certain (the block going under), the target tapped in the two seconds
// before the loss is told wins nothing: one ending, the loss.
TEST_F(BoardRules, APlayLostIsNotWonAfterwards) {
  Start("sinkwin");
  TapBlock();
  ASSERT_TRUE(game->RunUntil([&] { return block()->isDropInWater; }, 3.0f));
  game->RunUntil([&] { return !agent()->IsWalking(); }, 2.0f);
  ASSERT_FALSE(game->Saw(Notification::DieForNoPath)) << "the tap below comes before the loss is told";
  TapCell(1, 1);
  game->Seconds(4.0f);
  EXPECT_EQ(game->Count(Notification::DieForNoPath), 1);
  EXPECT_EQ(game->Count(Notification::GameOver), 1);
  EXPECT_FALSE(game->Saw(Notification::LevelCompleteAnim));
  EXPECT_FALSE(game->Saw(Notification::TargetComplete));
  EXPECT_FALSE(game->Saw(Notification::LevelComplete));
}

// A wall standing in the water stops a block as one on a tile does: the block is not chosen
// for a push into it, stays, and the level goes on.
TEST_F(BoardRules, AWallInTheWaterStopsABlock) {
  Start("wallwater");
  TapBlock();
  game->Seconds(3.0f);
  EXPECT_FALSE(game->Saw(Notification::DieForNoPath));
  EXPECT_FALSE(block()->isDropInWater);
  EXPECT_EQ(block()->gridTile.Get(), tile(1, 0));
  EXPECT_EQ(game->gameData().selectedObstacle.Get(), nullptr);
  EXPECT_TRUE(Accepting());
}

// A block slides on level ground only: a tile a step up or a step down beyond it is not lit
// and a tap there pushes nothing, while the level tile before the step is lit and takes the
// push.
TEST_F(BoardRules, ABlockSlidesOnLevelGroundOnlyAndTheLitTilesSayWhere) {
  for (const char* level : {"stepup", "stepdown"}) {
    SCOPED_TRACE(level);
    Start(level);
    TapBlock();
    ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
    EXPECT_TRUE(Lit(tile(2, 0)));
    EXPECT_FALSE(Lit(tile(3, 0))) << "a step beyond the level run";
    TapCell(3, 0);
    game->Seconds(1.5f);
    EXPECT_EQ(block()->gridTile.Get(), tile(1, 0)) << "an unlit tile takes no push";
    ASSERT_TRUE(Settle());
    TapBlock();
    ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
    TapCell(2, 0);
    ASSERT_TRUE(game->RunUntil([&] { return block()->gridTile.Get() == tile(2, 0); }, 3.0f))
        << "the lit tile takes it";
    ASSERT_TRUE(Settle());
    EXPECT_LT(DistanceTo(1, 0), 1e-3f);
  }
}

// A push ends on the lit tile tapped, even while the tile tapped just before it still bobs
// and reaches into its neighbour's square: the stone never goes on past it, here onto the
// guard's post.
// The shake's sway differs from tap to tap, so the push is tried at each frame of it.
TEST_F(BoardRules, APushEndsOnTheTappedTileWhileTheOneBeforeStillShakes) {
  for (int gap = 0; gap <= 12; ++gap) {
    SCOPED_TRACE("frames after the first tap: " + std::to_string(gap));
    Start("shade");
    TapCell(4, 1);  // the stone bars the way: the tile only shakes
    game->Frames(gap);
    TapBlock();
    ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
    ASSERT_TRUE(Lit(tile(5, 1)));
    TapCell(5, 1);
    ASSERT_TRUE(game->RunUntil([&] { return block()->isMoving; }, 2.0f));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(block()->gridTile.Get(), tile(5, 1));
    EXPECT_LT(DistanceTo(4, 1), 1e-3f);
  }
}

// Two quick taps with a block chosen, the second before the first one's way is found: the
// game follows the last tap only, as the destination of the push. An unlit tile and then a lit one push the block onto the
// lit one, never with the first tap's way (which ran onto the target).
TEST_F(BoardRules, OfTwoQuickTapsTheLastIsTheOneFollowed) {
  Start("select");
  ASSERT_FALSE(Lit(tile(4, 0)));
  // As a play script's back-to-back taps: each release comes with the next tap's press.
  auto& input = game->scene().Service<Eng::Input>();
  auto screen = [](const Eng::Vec3& world) {
    const Eng::Vec3 p = Eng::Camera::main()->WorldToScreenPoint(world);
    return Eng::Vec2(p.x, p.y);
  };
  const Eng::Vec2 points[] = {screen(block()->transform().position() + Eng::Vec3(0.0f, 0.8f, 0.0f)),
                              screen(tile(4, 0)->transform().position()),  // the target, unlit
                              screen(tile(3, 0)->transform().position())}; // lit
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) input.FeedPointerUp(0, points[i - 1]);
    input.FeedPointerDown(0, points[i], true);
    game->Frames(1);
  }
  input.FeedPointerUp(0, points[2]);
  ASSERT_TRUE(game->RunUntil([&] { return block()->isMoving; }, 2.0f));
  ASSERT_TRUE(Settle());
  game->Seconds(0.5f);
  EXPECT_EQ(block()->gridTile.Get(), tile(3, 0));
  EXPECT_LT(DistanceTo(2, 0), 1e-3f);
  EXPECT_EQ(game->gameData().levelMoves, 1);
}

// Quick taps on the block and then on the target, at every frame offset of a walk: once
// the game is at rest again, the graph says what the board shows (the block's cell shut
// while it stands there), and a chosen block's lit tile takes the push.
TEST_F(BoardRules, QuickTapsOnABlockAndTheTargetLeaveTheBlockPushable) {
  for (int gap = 0; gap <= 12; ++gap) {
    SCOPED_TRACE("frames between the taps: " + std::to_string(gap));
    Start("lane");
    TapCell(1, 0);
    ASSERT_TRUE(Settle());
    TapBlock();
    game->Frames(gap);
    TapCell(5, 0);
    ASSERT_TRUE(Settle());
    game->Seconds(0.5f);
    ASSERT_EQ(block()->gridTile.Get(), tile(2, 0));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(NodeOpen(tile(2, 0))) << "the block stands on its cell";
    if (agent()->currentTile.Get() != tile(1, 0)) {
      TapCell(1, 0);
      ASSERT_TRUE(Settle());
    }
    if (game->gameData().selectedObstacle.Get() != block()) TapBlock();
    ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
    ASSERT_TRUE(Lit(tile(3, 0)));
    TapCell(3, 0);
    EXPECT_TRUE(game->RunUntil([&] { return block()->gridTile.Get() == tile(3, 0); }, 3.0f));
  }
}

// The character follows a push onto the cells the block left, or stops: spikes rising behind
// it as it follows do not send it another way, and a tile nobody may stand on takes neither
// the block nor the character.
TEST_F(BoardRules, TheCharacterFollowsAPushOntoTheCellsTheBlockLeft) {
  Start("gatepush");
  TapCell(1, 0);  // onto the plate: the spikes go down
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  game->Seconds(1.2f);
  TapCell(2, 0);  // off it, onto the gate: the spikes wait for the cell to clear
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  ASSERT_LT(DistanceTo(2, 0), 1e-3f);
  TapAt(*Vantrel::App::GetCellToWorld()({3, 0}));  // the block, where the camera sees it
  ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
  ASSERT_TRUE(Lit(tile(5, 0)));
  TapCell(5, 0);
  ASSERT_TRUE(game->RunUntil([&] { return block()->gridTile.Get() == tile(5, 0); }, 4.0f));
  ASSERT_TRUE(Settle());
  EXPECT_LT(DistanceTo(4, 0), 1e-3f) << "behind the block, not beside it";

  Start("nonwalk");
  TapAt(*Vantrel::App::GetCellToWorld()({1, 0}));  // the block, where the camera sees it
  ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
  EXPECT_TRUE(Lit(tile(2, 0)));
  EXPECT_FALSE(Lit(tile(3, 0)));
  TapCell(3, 0);
  game->Seconds(1.5f);
  EXPECT_EQ(block()->gridTile.Get(), tile(1, 0));
  ASSERT_TRUE(Settle());
  TapCell(0, 1);
  game->Seconds(0.2f);
  ASSERT_TRUE(Settle());
  TapCell(3, 0);
  game->Seconds(1.5f);
  ASSERT_TRUE(Settle());
  EXPECT_LT(DistanceTo(0, 1), 1e-3f) << "nobody walks onto it";
}

// A moving plate's `camera` turns the view while its part still slides into place, and a
// spike plate's `shake` shakes the camera at every press.
TEST_F(BoardRules, APlateTurnsOrShakesTheCameraAsItsLevelSays) {
  Start("slidecam");
  ListenForTurns();
  TapCell(1, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::GridMoveUpdate); }, 4.0f));
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_NEAR(turns[0].y, 20.0f, 1e-4f);
  ASSERT_TRUE(Settle());
  const int shakes = game->Count(Notification::ShakeCamera);
  TapCell(3, 0);  // onto the spike plate over the slid plank
  ASSERT_TRUE(game->RunUntil([&] { return game->Count(Notification::ShakeCamera) > shakes; }, 4.0f));
}

}  // namespace
}  // namespace piecesscenario
