// The explorer's checker on the real game: a board left as the game leaves it breaks
// nothing, and each kind of fault, put into the running game by hand, is named for what it
// is within the time the checker gives a state to settle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "engine/nav/Pathfinder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/agent/AStarAI.h"
#include "game/agent/FieldOfView.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "game/flow/LevelCommonData.h"
#include "game/ui/MainScreens.h"
#include "tools/explore/Explorer.h"
#include "tools/explore/ExploreSession.h"
#include "tools/explore/InvariantChecker.h"

namespace {

using Vantrel::Explore::Explorer;
using Vantrel::Explore::ExploreSession;
using Vantrel::Explore::InvariantChecker;
using Vantrel::Explore::Violation;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::Obstacle;
using Vantrel::Scripts::EnumRelated::GridType;

std::string TwoBlocks() { return std::string(VANTREL_TEST_DIR) + "/scenario/PiecesLevels/two.level"; }

std::string Folder() {
  std::random_device rd;
  return (std::filesystem::temp_directory_path() / ("vantrel-explore-test-" + std::to_string(rd()))).string();
}

class CheckerTest : public ::testing::Test {
 public:
  void SetUp() override {
    session = std::make_unique<ExploreSession>(Level(), folder, 1);
    ASSERT_TRUE(session->built()) << session->error();
    // Through the intro to the tap-to-start button, and a tap on it, as a player starts.
    ASSERT_TRUE(Run([&] {
      auto* s = session->screens();
      return s && s->tapToStart && s->tapToStart->activeInHierarchy();
    }, 600));
    Eng::Button* start = session->screens()->tapToStart->GetComponentInChildren<Eng::Button>();
    ASSERT_NE(start, nullptr);
    const Eng::Vec2 c = start->gameObject().GetComponent<Eng::RectTransform>()->ScreenCenter();
    const Eng::Vec2 topLeft(c.x, static_cast<float>(Eng::Screen::height) - c.y);
    session->Press(topLeft);
    Frame();
    session->Release(topLeft);
    ASSERT_TRUE(Run([&] { return InvariantChecker::Settled(*session); }, 120));
    ASSERT_FALSE(seen) << seen->invariant << ": " << seen->detail;
  }
  void TearDown() override {
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  void Frame() {
    session->Step();
    if (auto v = checker.AfterFrame(*session); v && !seen) seen = v;
  }
  // Frames until `done` holds (true) or `limit` frames have passed.
  bool Run(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  GridTile* Tile(int x, int y) { return session->grid()->GetGrid(x, y); }
  Obstacle* Block(size_t i) { return session->level()->obstacles[i].Get(); }
  // Taps as a play script's tapcell and a tap on a block's top face.
  void TapCell(int x, int y) {
    const auto p = session->CellPoint({x, y});
    ASSERT_TRUE(p);
    session->PressEngine(*p);
    Frame();
    session->ReleaseEngine(*p);
    Frame();
  }
  void TapBlock(size_t i) {
    const auto p = session->WorldPoint(Block(i)->transform().position() + Eng::Vec3(0.0f, 0.8f, 0.0f));
    ASSERT_TRUE(p);
    session->Press(*p);
    Frame();
    session->Release(*p);
    Frame();
  }
  virtual std::string Level() const { return TwoBlocks(); }

  std::string folder = Folder();
  std::unique_ptr<ExploreSession> session;
  InvariantChecker checker;
  std::optional<Violation> seen;
};

TEST_F(CheckerTest, TheBoardAsTheGameLeavesItBreaksNothing) {
  Run([] { return false; }, 600);
  EXPECT_FALSE(seen) << seen->invariant << ": " << seen->detail;
}

struct Fault {
  const char* name;
  const char* invariant;
  std::function<void(CheckerTest&)> apply;
};

class FaultTest : public CheckerTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, IsNamedOnceItHasSettled) {
  GetParam().apply(*this);
  // Ten seconds: longer than the liveness allowance, far longer than any settling time.
  Run([&] { return seen.has_value(); }, 600);
  ASSERT_TRUE(seen) << "nothing reported";
  EXPECT_EQ(seen->invariant, GetParam().invariant) << seen->detail;
}

const Fault kFaults[] = {
    {"TileOffItsSquare", "tile-rest-pose",
     [](CheckerTest& t) { t.Tile(0, 1)->transform().SetPosition(t.Tile(0, 1)->transform().position() + Eng::Vec3(0.3f, 0, 0)); }},
    {"GraphShutOverFloor", "graph-agrees",
     [](CheckerTest& t) {
       Eng::GridNode* n = t.session->scene().Service<Eng::Pathfinder>().GetNearest(t.Tile(4, 1)->transform().position());
       n->walkable = false;
     }},
    {"CharacterRecordedElsewhere", "character-tile",
     [](CheckerTest& t) { t.session->gameData().currentTile = t.Tile(0, 1); }},
    {"CoinsTakenBack", "coins-never-decrease",
     [](CheckerTest& t) {
       auto* data = t.session->app().GetLevelData();
       data->Coins(data->Coins() + 3);
       t.Frame();
       data->Coins(data->Coins() - 1);
     }},
    {"TwoBlocksSelected", "one-block-selected",
     [](CheckerTest& t) {
       for (size_t i = 0; i < 2; ++i) t.Block(i)->gameObject().SetLayer(Vantrel::Board::kSelectedBlockLayer);
     }},
    {"TargetTurnsFloor", "target-stays", [](CheckerTest& t) { t.Tile(5, 0)->gridType = GridType::Walkable; }},
    {"InputGateStaysShut", "liveness", [](CheckerTest& t) { t.session->gameData().canMove = false; }},
    {"BlockRecordsAnotherTile", "block-rests", [](CheckerTest& t) { t.Block(0)->gridTile = t.Tile(0, 1); }},
    {"CharacterInsideABlock", "one-piece-per-cell",
     [](CheckerTest& t) {
       Eng::Transform& c = t.session->agent()->transform();
       const Eng::Vec3 b = t.Block(1)->transform().position();
       c.SetPosition({b.x, c.position().y, b.z});
     }},
    // The game pushes on the tiles it lit; the tile the player saw lit goes dark first.
    {"PushOnATileShownUnlit", "lit-tiles-push",
     [](CheckerTest& t) {
       t.TapBlock(1);
       ASSERT_EQ(t.session->gameData().selectedObstacle.Get(), t.Block(1));
       GridTile* lit = t.Tile(4, 0);
       ASSERT_TRUE(lit->highlightObj && lit->highlightObj->activeSelf());
       lit->highlightObj->SetActive(false);
       t.TapCell(4, 0);
     }},
    {"TileShownLitTakesNoPush", "lit-tiles-push",
     [](CheckerTest& t) {
       t.TapBlock(1);
       GridTile* dark = t.Tile(4, 1);
       ASSERT_TRUE(dark->highlightObj);
       dark->highlightObj->SetActive(true);
       t.TapCell(4, 1);
     }},
    {"LostThenWon", "one-ending",
     [](CheckerTest& t) {
       t.session->app().Notify(Vantrel::Notification::DieForNoPath);
       t.Frame();
       t.session->app().Notify(Vantrel::Notification::LevelCompleteAnim);
     }},
    {"PushRoundACorner", "push-straight",
     [](CheckerTest& t) {
       Obstacle* b = t.Block(1);
       b->isMoving = true;
       t.Frame();
       b->transform().SetPosition(b->transform().position() + Eng::Vec3(0.5f, 0.0f, 0.5f));
     }},
};

INSTANTIATE_TEST_SUITE_P(Explorer, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// The sound plays on boards with a guard (a walk round the cone to the target, a walk caught
// where every way crosses the cone) and a push on its lit tile break nothing.
std::string Fixture(const char* name) { return std::string(VANTREL_TEST_DIR) + "/scenario/PiecesLevels/" + name + ".level"; }

TEST(GuardChecks, SoundPlaysBreakNothing) {
  struct Case {
    const char* level;
    const char* script;
  } cases[] = {
      {"tworoutes", "frames 120\nsend PlayGame\nframes 5\ntapcell 6 0\nframes 400\n"},
      {"onlyroute", "frames 120\nsend PlayGame\nframes 5\ntapcell 4 0\nframes 300\n"},
      // No guard: a block chosen and pushed onto its lit tile, one ending.
      {"two", "frames 120\nsend PlayGame\nframes 5\ntapcell 3 0\nframes 30\ntapcell 4 0\nframes 200\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const std::string folder = Folder();
    std::string error;
    auto v = Explorer::Replay(Fixture(c.level), folder, c.script, c.level, error);
    EXPECT_FALSE(v) << v->invariant << ": " << v->detail;
    EXPECT_EQ(error, "");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}

class TwoRoutesTest : public CheckerTest {
  std::string Level() const override { return Fixture("tworoutes"); }
};

// A catch of a character the guard cannot see (out of his reach, at the start).
TEST_F(TwoRoutesTest, ACatchOutOfSightIsNamed) {
  auto* guard = session->level()->gameObject().GetComponentInChildren<Vantrel::LineOfSight::FieldOfView>();
  ASSERT_NE(guard, nullptr);
  guard->visibleTargets.emplace_back(&session->agent()->gameObject());
  guard->targetPos = session->agent()->transform().position();
  guard->isCheckComplete = true;
  session->app().Notify(Vantrel::Notification::DieForLOS);
  Frame();
  ASSERT_TRUE(seen) << "nothing reported";
  EXPECT_EQ(seen->invariant, "hidden-never-caught") << seen->detail;
}

// The walk to the target is sent the short way, through the cone, as it starts.
TEST_F(TwoRoutesTest, AWalkThroughTheConeWithAWayRoundIsNamed) {
  const auto p = session->CellPoint({6, 0});
  ASSERT_TRUE(p);
  session->PressEngine(*p);
  Frame();
  session->ReleaseEngine(*p);
  auto& nav = session->scene().Service<Eng::Pathfinder>();
  bool sent = false;
  for (int i = 0; i < 60 && !seen; ++i) {
    session->Step();
    auto* agent = session->agent();
    if (!sent && agent->IsWalking() && agent->path) {
      std::vector<int> straight;
      for (int x = 0; x <= 6; ++x) straight.push_back(nav.GetNearest(session->grid()->CoordToPosition(x, 0))->index);
      agent->path->nodes = straight;
      sent = true;
    }
    if (auto v = checker.AfterFrame(*session); v && !seen) seen = v;
  }
  ASSERT_TRUE(sent);
  ASSERT_TRUE(seen) << "nothing reported";
  EXPECT_EQ(seen->invariant, "walk-avoids-cones") << seen->detail;
}

// A script the explorer writes plays back through the game's own script runner to the same
// board: a tap on a cell with the checker watching, and a command the runner refuses.
TEST(ExplorerReplay, PlaysAScriptAndReportsWhatTheRunnerRefuses) {
  const std::string folder = Folder();
  std::string error;
  auto v = Explorer::Replay(TwoBlocks(), folder, "frames 120\ntapcell 4 1\nframes 120\n", "walk", error);
  EXPECT_FALSE(v) << v->invariant << ": " << v->detail;
  EXPECT_EQ(error, "");
  v = Explorer::Replay(TwoBlocks(), folder, "frames 120\ntapcell 40 1\n", "far", error);
  EXPECT_FALSE(v);
  EXPECT_NE(error.find("no cell 40 1"), std::string::npos) << error;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
