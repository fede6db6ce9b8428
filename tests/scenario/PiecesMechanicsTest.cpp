// The pieces' rules seen from the player's side: taps through the real input path on small
// levels, the real path finder, tweens and guards.
#include <gtest/gtest.h>

#include "PiecesScenarioFixture.h"
#include "app/BusRecorder.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "game/agent/FieldOfView.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridAction.h"

namespace piecesscenario {
namespace {

using Vantrel::Scripts::Elements::MoveGridAction;
using Vantrel::Scripts::Elements::SpikeGridAction;

class PiecesMechanics : public PiecesScenarioBase {
 protected:
  // A second recorder that keeps the payload vectors the harness's own one leaves out.
  struct Heard {
    Notification n;
    double time;
    std::vector<Eng::Vec3> vectors;
  };
  void Listen() {
    auto& rec = game->scene().CreateObject("PayloadRecorder").AddComponent<Vantrel::App::BusRecorder>();
    rec.onReceive = [this](Notification n, Vantrel::App::BusRecorder::NotificationParam* p) {
      heard.push_back({n, Eng::Time::time, p && p->vector3Data ? *p->vector3Data : std::vector<Eng::Vec3>{}});
    };
    game->app().controllers.push_back(&rec);
  }
  std::vector<Heard> Of(Notification n) const {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.n == n) out.push_back(h);
    return out;
  }
  bool NodeOpen(GridTile* t) {
    return game->scene().Service<Eng::Pathfinder>().GetNearest(t->transform().position())->walkable;
  }
  std::vector<Heard> heard;
};

TEST_F(PiecesMechanics, ATapOutOfLineDropsTheSelectionAndTheCharacterWalksThere) {
  Start("select");
  TapBlock();
  ASSERT_TRUE(game->Saw(Notification::HitObstacle));
  game->Seconds(0.3f);
  // Floor beyond: the block waits, selected, for a destination.
  ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
  EXPECT_FALSE(agent()->IsWalking());

  game->ClearRecord();
  TapCell(0, 1);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::PathComplete); }, 3.0f));
  EXPECT_LT(DistanceTo(0, 1), 1e-3f);
  EXPECT_EQ(game->gameData().currentTile.Get(), tile(0, 1));
  EXPECT_EQ(game->gameData().selectedObstacle.Get(), nullptr);
  // The block never moved and is at rest again, its cell shut to walking.
  EXPECT_EQ(block()->gridTile.Get(), tile(1, 0));
  EXPECT_LT(glm::length(block()->transform().position() - tile(1, 0)->transform().position()), 1e-3f);
  EXPECT_EQ(block()->gameObject().layer(), Vantrel::Board::kBlockLayer);
  EXPECT_TRUE(block()->gameObject().GetComponent<Eng::Collider>()->enabled());
  EXPECT_FALSE(NodeOpen(tile(1, 0)));
  EXPECT_FALSE(game->Saw(Notification::UnlockGrid));

  // A walk through the block's cell is no longer offered: the way to the target goes round.
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 6.0f));
  EXPECT_EQ(block()->gridTile.Get(), tile(1, 0));
}

TEST_F(PiecesMechanics, AMovingSwitchPressedTwiceMovesItsPartOnceAndTheWayAcrossOpens) {
  Start("slide");
  Listen();
  GridTile* plank = tile(2, 1);
  const Eng::Vec3 from = plank->transform().position();
  auto* plate = tile(1, 0)->gridAction.Get();
  ASSERT_NE(plate, nullptr);
  const Eng::Vec3 to = static_cast<MoveGridAction*>(plate)->targetPosition;

  // Walking onto the plate (its trigger, then the arrival: one press for the visit).
  TapCell(1, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::PathComplete); }, 3.0f));
  const double pressed = Of(Notification::ShowEmoji).at(0).time;
  // Off the plate and back on again.
  TapCell(0, 0);
  Settle();
  TapCell(1, 0);
  Settle();
  game->Seconds(1.0f);

  auto moves = Of(Notification::GridMoveUpdate);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NEAR(moves[0].time - pressed, 0.5, 0.05);
  ASSERT_EQ(moves[0].vectors.size(), 2u);
  EXPECT_LT(glm::length(moves[0].vectors[1] - to), 1e-4f);
  EXPECT_LT(glm::length(plank->transform().position() - to), 1e-4f);
  EXPECT_GT(glm::length(from - to), 1.0f);
  EXPECT_EQ(Of(Notification::ShowEmoji).size(), 1u) << "a used plate shows nothing";

  TapCell(4, 0);
  EXPECT_TRUE(game->RunUntil([&] { return game->Saw(Notification::TargetComplete); }, 6.0f));
}

TEST_F(PiecesMechanics, RaisedSpikesShutTheirCellAndTheWalkIsPlannedRoundThem) {
  Start("spikes");
  GridTile* guarded = tile(2, 0);
  auto* spikes = static_cast<SpikeGridAction*>(tile(1, 0)->gridAction.Get());
  ASSERT_NE(spikes, nullptr);
  ASSERT_TRUE(NodeOpen(guarded));

  // The straight way crosses the plate, which raises the spikes ahead of the character
  // while it stands on the plate, and lowers them again once it has stepped off.
  TapCell(4, 0);
  bool enteredGuardedCell = false, raised = false;
  ASSERT_TRUE(game->RunUntil(
      [&] {
        if (DistanceTo(2, 0) < 0.5f) enteredGuardedCell = true;
        if (spikes->spikeOpen) raised = true;
        return game->Saw(Notification::TargetComplete);
      },
      8.0f));
  EXPECT_TRUE(raised);
  EXPECT_FALSE(spikes->spikeOpen) << "passing over the plate presses it and releases it";
  EXPECT_TRUE(NodeOpen(guarded));
  EXPECT_FALSE(enteredGuardedCell) << "the re-planned walk goes round by the far row";
}

TEST_F(PiecesMechanics, SpikesShutTheirCellAtOnceAndOpenItOnlyOnceTheyAreDown) {
  Start("spikes");
  GridTile* guarded = tile(2, 0);
  auto* spikes = static_cast<SpikeGridAction*>(tile(1, 0)->gridAction.Get());
  ASSERT_NE(spikes, nullptr);
  // Onto the plate: pressed once for the visit (entering its trigger and arriving are the
  // same press), so the spikes stay up while the character stands there.
  TapCell(1, 0);
  ASSERT_TRUE(game->RunUntil([&] { return spikes->spikeOpen; }, 3.0f));
  EXPECT_FALSE(NodeOpen(guarded)) << "shut before the spikes rise";
  ASSERT_TRUE(Settle());
  game->Seconds(1.5f);
  EXPECT_TRUE(spikes->spikeOpen);
  // Off the plate again: released.
  TapCell(0, 0);
  ASSERT_TRUE(game->RunUntil([&] { return !spikes->spikeOpen; }, 3.0f));
  const double lowered = Eng::Time::time;
  EXPECT_FALSE(NodeOpen(guarded));
  ASSERT_TRUE(game->RunUntil([&] { return NodeOpen(guarded); }, 3.0f));
  EXPECT_NEAR(Eng::Time::time - lowered, spikes->duration, 0.05) << "open only once they are down";
  EXPECT_EQ(spikes->trapHolderObj->layer(), Vantrel::Board::kSelectedBlockLayer);
}

TEST_F(PiecesMechanics, ABlockPushedBetweenTheGuardAndTheCharacterHidesTheCharacter) {
  for (bool pushed : {false, true}) {
    SCOPED_TRACE(pushed ? "block pushed in front of the guard" : "block left where it was");
    Start("screen");
    auto* guard = level()->gameObject().GetComponentInChildren<Vantrel::LineOfSight::FieldOfView>();
    ASSERT_NE(guard, nullptr);
    if (pushed) {
      TapBlock();
      ASSERT_TRUE(game->Saw(Notification::HitObstacle));
      TapCell(2, 1);
      ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::UnlockGrid); }, 3.0f));
      ASSERT_EQ(block()->gridTile.Get(), tile(2, 1));
      Settle();
    }
    // Straight in front of the guard, two cells away.
    TapCell(2, 0);
    game->Seconds(0.2f);
    game->RunUntil([&] { return !agent()->IsWalking(); }, 3.0f);
    ASSERT_LT(DistanceTo(2, 0), 1e-3f);
    game->Seconds(1.0f);
    EXPECT_EQ(game->Saw(Notification::DieForLOS), !pushed);
    EXPECT_EQ(guard->visibleTargets.empty(), pushed);
  }
}

// "The low plate": a block pushed onto the plate sets the plank sliding; pushed on again at
// once, it slides into the water while the plank is still on its way, or just after. Which
// of the two comes to rest first must not change what the board says: the water the block
// fell into stays shut, the cell it left and the plank's new cell are open.
TEST_F(PiecesMechanics, ABlockFallingInTheWaterWhileAPlankSlidesLeavesTheWaterShutInEitherOrder) {
  bool plankFirst = false, blockFirst = false;
  for (float wait : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}) {
    SCOPED_TRACE("pushed again " + std::to_string(wait) + " s after the block reached the plate");
    StartFile(StarterLevel("27-relay.level"));
    Listen();
    // Behind the block, and the push along the quay onto the plate.
    TapCell(0, 0);
    ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::PathComplete); }, 3.0f));
    TapBlock();
    game->Frames(2);
    ASSERT_EQ(game->gameData().selectedObstacle.Get(), block());
    TapCell(3, 0);
    ASSERT_TRUE(game->RunUntil([&] { return block()->gridTile.Get() == tile(3, 0); }, 3.0f));
    game->Seconds(wait);
    game->RunUntil([&] { return game->gameData().canMove; }, 2.0f);
    TapCell(3, 0);
    ASSERT_TRUE(game->RunUntil([&] { return block()->isDropInWater; }, 3.0f));
    (Of(Notification::GridMoveUpdate).empty() ? blockFirst : plankFirst) = true;
    game->Seconds(1.0f);
    ASSERT_EQ(Of(Notification::GridMoveUpdate).size(), 1u);
    auto& nav = game->scene().Service<Eng::Pathfinder>();
    EXPECT_FALSE(nav.GetNearest(level()->gridElements->CoordToPosition(4, 0))->walkable);
    EXPECT_TRUE(NodeOpen(tile(3, 0)));
    EXPECT_TRUE(nav.GetNearest(level()->gridElements->CoordToPosition(4, 1))->walkable);
    heard.clear();
  }
  EXPECT_TRUE(plankFirst) << "no case had the plank at rest before the block fell";
  EXPECT_TRUE(blockFirst) << "no case had the block fall before the plank came to rest";
}

}  // namespace
}  // namespace piecesscenario
