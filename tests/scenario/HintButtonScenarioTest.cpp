// The hint in the real game: followed move after move it wins every stage of the stage list
// in par moves (the table's count from the start); it costs its price and says how many
// coins are missing; a state with no win gets "No way on from here", and a state its table
// does not know gets no hint, with the reason in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/ScriptHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/board/BoardRest.h"
#include "game/board/BoardState.h"
#include "game/board/CoinElement.h"
#include "game/board/LevelBuilder.h"
#include "game/flow/HintController.h"
#include "game/flow/LevelCommonData.h"
#include "scenario/PiecesScenarioFixture.h"
#include "tests/support/TempFolder.h"

namespace piecesscenario {
namespace {

using Vantrel::Scripts::ControllerRelated::HintController;
using Vantrel::Scripts::Elements::BoardRest;
using Vantrel::Scripts::Elements::BoardState;
using Vantrel::Scripts::Elements::Hint;

class HintScenario : public PiecesScenarioBase {
 protected:
  HintController& hints() { return *game->scene().FindObjectOfType<HintController>(); }
  void SetCoins(int32_t n) { game->gameData().coinElement->Coins(n); }
  int32_t Coins() { return game->gameData().coinElement->Coins(); }
  std::string Said() {
    Eng::SceneObject* w = Eng::FindWidget(game->scene(), "HintMessage");
    auto* t = w ? w->GetComponent<Eng::Text>() : nullptr;
    return t ? t->text : "";
  }
  bool Rest(float maxSeconds = 15.0f) {
    BoardRest rest;
    for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
      game->Frames(1);
      if (game->Saw(Notification::TargetComplete)) return true;
      rest.Frame(level(), game->gameData().canMove);
      if (rest.AtRest(game->gameData().canMove, game->scene().delayedCalls().Count())) return true;
    }
    return false;
  }
  // Where a finger meets the cell's piece first (as a play script's tapcell taps).
  void Touch(const Eng::Vec2i& cell) {
    const auto& hook = Vantrel::App::GetCellToWorld();
    auto at = hook ? hook(cell) : std::nullopt;
    ASSERT_TRUE(at.has_value());
    TapAt(*at);
  }
  // Taps what the hint's hand points at, as a player would.
  void Follow(const Hint& h) {
    switch (h.kind) {
      case Hint::Kind::Walk: Touch(h.cell); break;
      case Hint::Kind::Push: {
        for (size_t i = 0; i < level()->obstacles.size(); ++i)
          if (Obstacle* b = block(i);
              b && level()->gridElements->PositionToCoord(b->transform().position()) == h.block) {
            TapBlock(i);
            break;
          }
        game->Frames(3);
        // Not gone at once into a gap: its destination is tapped next.
        if (game->gameData().selectedObstacle && !BlockMoving()) Touch(h.destination);
        break;
      }
      default: game->Seconds(1.0f); break;
    }
  }
};

TEST_F(HintScenario, FollowedMoveAfterMoveTheHintWinsEveryStageInParMoves) {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/content/game.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  int stages = 0;
  for (const auto& stage : j["stages"]) {
    const std::string file = std::string(VANTREL_SOURCE_DIR) + "/content/" + stage["level"].get<std::string>();
    SCOPED_TRACE(file);
    StartFile(file);
    ASSERT_TRUE(hints().hasTable());
    ASSERT_TRUE(Rest());
    const auto first = hints().Peek();
    ASSERT_TRUE(first.has_value()) << "the start is not in the table";
    ASSERT_NE(first->kind, Hint::Kind::NoWin);
    const int par = first->movesLeft;
    // The table's count from the start is the par the level file states and the game shows.
    const auto* source = level()->gameObject().GetComponent<Vantrel::Board::LevelSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->par, par);
    SetCoins(10000);
    for (int asked = 0; asked < par + 3 && !game->Saw(Notification::TargetComplete); ++asked) {
      const auto h = hints().Ask();
      ASSERT_TRUE(h.has_value()) << "no hint after " << game->gameData().levelMoves << " moves: " << Said();
      ASSERT_NE(h->kind, Hint::Kind::NoWin);
      Follow(*h);
      ASSERT_TRUE(Rest());
    }
    EXPECT_TRUE(game->Saw(Notification::TargetComplete));
    EXPECT_LE(game->gameData().levelMoves, par);
    ++stages;
  }
  EXPECT_GT(stages, 0);
}

// A copy of a fixture level beside a hint table made for the test.
class HintTableFixture : public HintScenario {
 protected:
  void SetUp() override {
    // A folder of this test's own: the browser build's runs share one process id, so a name
    // made from it would be the same for every test running at once.
    folder_ = temp_.path();
    level_ = (folder_ / "walk.level").string();
    std::filesystem::copy_file(std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level", level_,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    game.reset();
  }
  // The key of the board as it is at the start of play.
  std::string StartKey() {
    StartFile(level_);
    EXPECT_TRUE(Rest());
    return BoardState::Read(game->gameData()).KeyText();
  }
  void Table(const std::string& lines) {
    std::ofstream((folder_ / "walk.hints").string()) << "# made for the test\n" << lines;
  }
  Vantrel::Testing::TempFolder temp_{"hints"};
  std::filesystem::path folder_;
  std::string level_;
};

TEST_F(HintTableFixture, AStateWithNoWinSaysSoForFreeAndPointsAtUndo) {
  const std::string key = StartKey();
  Table(key + " none\n");
  StartFile(level_);
  ASSERT_TRUE(Rest());
  const int32_t coins = Coins();
  const auto h = hints().Ask();
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->kind, Hint::Kind::NoWin);
  EXPECT_EQ(Said(), HintController::kNoWay);
  EXPECT_EQ(Coins(), coins);
}

// On a shipped level and its shipped table, through the buttons: the block of the high
// quay pushed down, away from its gap, can never climb back; the hint says so for free and
// the undo that gets out of it leads to a hint again.
TEST_F(HintScenario, ADeadEndOfAShippedLevelSaysNoWayOnFromHere) {
  StartFile(std::string(VANTREL_SOURCE_DIR) + "/content/levels/37-highquay.level");
  ASSERT_TRUE(Rest());
  SetCoins(10);
  Touch({1, 3});  // round by the high column, to above the block
  ASSERT_TRUE(Rest());
  TapBlock(0);
  game->Frames(3);
  Touch({1, 1});  // pushed down
  ASSERT_TRUE(Rest());
  ASSERT_EQ(game->gameData().levelMoves, 2);
  ASSERT_TRUE(game->TapWidget("HintButton"));
  game->Frames(2);
  EXPECT_EQ(Said(), HintController::kNoWay);
  EXPECT_EQ(Coins(), 10) << "it costs nothing";
  ASSERT_TRUE(game->TapWidget("UndoButton"));
  ASSERT_TRUE(Rest());
  ASSERT_TRUE(game->TapWidget("HintButton"));
  game->Frames(2);
  EXPECT_NE(Said(), HintController::kNoWay);
  EXPECT_EQ(Coins(), 10 - hints().Price()) << "a hint again, at its price";
}

TEST_F(HintTableFixture, AStateTheTableDoesNotKnowGetsNoHintAndTheLogSaysWhy) {
  const std::string key = StartKey();
  Table(std::string(key == "0123456789abcdef" ? "fedcba9876543210" : "0123456789abcdef") + " walk 1 4,2\n");
  StartFile(level_);
  ASSERT_TRUE(Rest());
  SetCoins(100);
  EXPECT_FALSE(hints().Ask().has_value());
  EXPECT_EQ(Said(), HintController::kNoHint);
  EXPECT_EQ(Coins(), 100) << "nothing is paid for no hint";
  EXPECT_TRUE(game->Logged("is not in"));
}

TEST_F(HintTableFixture, AHintCostsItsPriceAndTooFewCoinsSayHowManyMore) {
  const std::string key = StartKey();
  Table(key + " walk 1 4,2\n");
  StartFile(level_);
  ASSERT_TRUE(Rest());
  const int price = hints().Price();
  ASSERT_GT(price, 1);
  SetCoins(price - 1);
  EXPECT_FALSE(hints().Ask().has_value());
  EXPECT_EQ(Said(), "1 more coin needed");
  SetCoins(price + 2);
  const auto h = hints().Ask();
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->kind, Hint::Kind::Walk);
  EXPECT_EQ(h->cell, Eng::Vec2i(4, 2));
  EXPECT_EQ(Coins(), 2);
  EXPECT_TRUE(Eng::FindWidget(game->scene(), "TapHand") != nullptr) << "the hand points at the tile";
}

}  // namespace
}  // namespace piecesscenario
