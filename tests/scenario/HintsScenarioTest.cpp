// The hints the player is shown, played through the real game headless: the rotate hint on a
// level whose tile turns the view, the block hint on the first level with a block, and the
// cue of a tap that has no way.
#include <fstream>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/NoWayMark.h"
#include "game/board/Obstacle.h"
#include "game/ui/TutorialElement.h"
#include "scenario/PiecesScenarioFixture.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Scripts::Elements::GridTile;

namespace {

using piecesscenario::StarterLevel;

class HintsScenario : public ::testing::Test {
 protected:
  void Boot(const std::string& levelFile = {}) {
    GameHarness::Options o;
    o.scene.levelFile = levelFile;
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->built()) << h->buildError;
  }
  Eng::SceneObject* Widget(const std::string& name) { return h->Widget(name); }
  void TapWidget(const std::string& name) { ASSERT_TRUE(h->TapWidget(name)) << name << " is not on screen"; }
  // What the teaching bubble's step line says on screen ("" when it shows none).
  std::string Step() {
    Eng::SceneObject* line = Widget("StepLine");
    auto* text = line ? line->GetComponent<Eng::Text>() : nullptr;
    return text ? text->text : std::string();
  }
  bool SaysSwirl() { return Step().find("swirl") != std::string::npos; }
  // Where a widget hung over a world point points: its pivot (the hand's fingertip), in
  // screen pixels. Its pulse scales it about that point, so the pivot holds still.
  Eng::Vec2 PivotOnScreen(Eng::SceneObject& w) {
    auto* rect = w.GetComponent<Eng::RectTransform>();
    auto* canvas = h->scene().FindObjectOfType<Eng::Canvas>();
    const Eng::Vec2 size = canvas->rootRect().size;
    const Eng::Vec2 p = rect->anchoredPosition + size * 0.5f;
    return {p.x / size.x * static_cast<float>(Eng::Screen::width), p.y / size.y * static_cast<float>(Eng::Screen::height)};
  }
  GridTile* Tile(int x, int y) { return h->gameData().currentLevelElement->gridElements->GetGrid(x, y); }
  Eng::Vec2 OnScreen(const Eng::Vec3& world) { return GameHarness::OnScreen(world); }
  void TapCell(int x, int y) { h->TouchWorld(Tile(x, y)->transform().position()); }
  void StartPlaying() {
    ASSERT_TRUE(h->RunUntil([&] { return Widget("TapToStartButton") != nullptr; }, 8.0f));
    TapWidget("TapToStartButton");
    ASSERT_TRUE(h->Saw(Notification::PlayGame));
  }

  std::unique_ptr<GameHarness> h;
};

// The quay corner (03-turn): the tile at (5, 0) turns the view, and so does (5, 2) further on.
TEST_F(HintsScenario, TheRotateHintPointsAtTheSwirlTileAndStaysOverItWhileTheCameraMoves) {
  Boot(StarterLevel("03-turn.level"));
  ASSERT_TRUE(h->RunUntil([&] { return Widget("TapToStartButton") != nullptr; }, 8.0f));
  EXPECT_FALSE(SaysSwirl()) << "the hint shows under TAP TO START";
  TapWidget("TapToStartButton");
  ASSERT_TRUE(SaysSwirl()) << Step();
  Eng::SceneObject* hand = Widget("RotateHand");
  ASSERT_NE(hand, nullptr);

  // Every tile that turns the view shows the swirl the hint speaks of; the others do not.
  for (GridTile* tile : h->gameData().currentLevelElement->gameObject().GetComponentsInChildren<GridTile>(true)) {
    bool swirl = false;
    for (Eng::Transform* c : tile->transform().children()) swirl |= c->gameObject().name == "Swirl";
    EXPECT_EQ(swirl, tile->isCameraRotate) << tile->gameObject().name;
  }

  // The hand is over the nearer turning tile, and keeps its place on it while the character
  // walks there and the camera follows.
  const Eng::Vec3 corner = Tile(5, 0)->transform().position();
  EXPECT_LT(glm::length(PivotOnScreen(*hand) - OnScreen(corner)), 40.0f) << "the hand is not over the swirl tile";
  TapCell(4, 0);
  float travelled = 0.0f;
  const Eng::Vec2 startOnScreen = OnScreen(corner);
  for (int frame = 0; frame < 90; ++frame) {
    h->Frames(1);
    ASSERT_NE(Widget("RotateHand"), nullptr);
    const Eng::Vec2 now = OnScreen(corner);
    travelled = std::max(travelled, glm::length(now - startOnScreen));
    EXPECT_LT(glm::length(PivotOnScreen(*hand) - now), 40.0f) << "frame " << frame;
  }
  EXPECT_GT(travelled, 50.0f) << "the camera did not move: the test shows nothing";

  // Stepping on it turns the view: the hint has done its job.
  TapCell(5, 0);
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::RotateCamera); }, 4.0f));
  h->Frames(2);
  EXPECT_FALSE(SaysSwirl());
  EXPECT_EQ(Widget("RotateHand"), nullptr);
}

TEST_F(HintsScenario, ARetryTakesTheRotateHintAwayUntilTheNewLevelStarts) {
  Boot(StarterLevel("03-turn.level"));
  StartPlaying();
  ASSERT_TRUE(SaysSwirl());
  h->ClearRecord();
  TapWidget("RetryButton");
  EXPECT_FALSE(SaysSwirl()) << "the old level's hint goes with it";
  // The retry plays at once, and the new level shows its own hint.
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PlayGame); }, 1.0f));
  EXPECT_TRUE(SaysSwirl());
}

// The first level with a block teaches the push: from the first moment of play the bubble
// says to tap the block and the hand points at the block beside the character; both go once
// it is pushed.
TEST_F(HintsScenario, TheFirstBlockLevelSaysTapTheBlockAndPointsAtIt) {
  Boot(std::string(VANTREL_SOURCE_DIR) + "/content/levels/39-bridge.level");
  StartPlaying();
  h->Frames(2);
  auto* level = h->gameData().currentLevelElement.Get();
  ASSERT_FALSE(level->obstacles.empty());
  Scripts::Elements::Obstacle* block = level->obstacles.front().Get();
  EXPECT_EQ(Step(), "Tap the block to push it");
  Eng::SceneObject* hand = Widget("TapHand");
  ASSERT_NE(hand, nullptr);
  const Eng::Vec2 top = OnScreen(block->transform().position() + Eng::Vec3(0.0f, 0.9f, 0.0f));
  EXPECT_LT(glm::length(PivotOnScreen(*hand) - top), 40.0f) << "the hand does not point at the block";

  TapCell(1, 1);  // the block: its run along the quay lights up
  h->Frames(2);
  TapCell(1, 2);  // the lit tile before the gap
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::UnlockGrid); }, 5.0f));
  h->Frames(2);
  EXPECT_NE(Step(), "Tap the block to push it");
  EXPECT_EQ(Widget("TapHand"), nullptr);
}

// The level's tutorial names the block by its starting cell; once the block has been pushed
// away from it, the block hint points at the block, where it now stands.
TEST_F(HintsScenario, TheBlockHintFollowsTheBlockNotItsStartingCell) {
  Boot(VANTREL_TEST_DIR "/scenario/fixtures/block-lesson.level");
  StartPlaying();
  auto walkTo = [&](int x, int y) {
    h->ClearRecord();
    TapCell(x, y);
    ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PathComplete); }, 5.0f)) << x << "," << y;
  };
  walkTo(1, 0);
  TapCell(2, 0);  // select the block, then push it as far as (4, 0)
  h->ClearRecord();
  TapCell(4, 0);
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::UnlockGrid); }, 5.0f));
  h->Frames(2);
  auto* level = h->gameData().currentLevelElement.Get();
  const Eng::Vec3 block = level->obstacles.front()->transform().position();
  ASSERT_GT(block.x, Tile(3, 0)->transform().position().x) << "the push did not move the block";

  walkTo(3, 1);
  h->Frames(2);
  auto* marker = level->tutorialElement->tapHereElement.Get();
  ASSERT_TRUE(marker->gameObject().activeInHierarchy());
  const Eng::Vec3 at = marker->transform().position();
  EXPECT_NEAR(at.x, block.x, 0.01f);
  EXPECT_NEAR(at.z, block.z, 0.01f);
  Eng::SceneObject* hand = Widget("TapHand");
  ASSERT_NE(hand, nullptr);
  EXPECT_LT(glm::length(PivotOnScreen(*hand) - OnScreen(at)), 40.0f);
}

// The bubble's second line follows the hand: on the spike gate the hand first points at the
// block (from the tile behind it), then, once the block is chosen, at the plate it must be
// pushed onto, and the line changes with it each time.
TEST_F(HintsScenario, TheStepLineChangesWhenTheHandMovesOn) {
  Boot(std::string(VANTREL_SOURCE_DIR) + "/content/levels/35-gate.level");
  ASSERT_TRUE(h->RunUntil([&] { return Widget("TapToStartButton") != nullptr; }, 8.0f));
  ASSERT_NE(Widget("TeachLine"), nullptr) << "the level's teaching line shows from its start";
  EXPECT_EQ(Step(), "") << "a step shows beside TAP TO START";
  TapWidget("TapToStartButton");
  TapCell(0, 1);
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PathComplete); }, 5.0f));
  h->Frames(2);
  auto* level = h->gameData().currentLevelElement.Get();
  auto* marker = level->tutorialElement->tapHereElement.Get();
  struct Stage {
    const char* tap;  // what the player is told to tap
    const char* says;
  };
  Eng::Vec2 before{-1000.0f};
  for (const Stage& stage : {Stage{"the block", "Tap the block to push it"},
                             Stage{"the plate", "Tap the lit tile: the block slides there"}}) {
    EXPECT_EQ(Step(), stage.says) << stage.tap;
    Eng::SceneObject* hand = Widget("TapHand");
    ASSERT_NE(hand, nullptr) << stage.tap;
    const Eng::Vec2 at = PivotOnScreen(*hand);
    EXPECT_LT(glm::length(at - OnScreen(marker->transform().position())), 40.0f) << stage.tap;
    EXPECT_GT(glm::length(at - before), 30.0f) << "the hand stayed where it was for " << stage.tap;
    before = at;
    TapCell(0, 2);  // the block: chosen, it lights its run up to the plate
    h->Frames(2);
  }
}

// A tap on a tile beyond the gap has no way: the red cross shows on that tile at once and
// goes again; a tap the character can walk to shows none.
TEST_F(HintsScenario, ATapWithNoWayShowsTheRedCrossOnTheTappedTile) {
  Boot(StarterLevel("07-bridge.level"));
  StartPlaying();
  auto* level = h->gameData().currentLevelElement.Get();
  auto* mark = level->gameObject().GetComponentInChildren<Scripts::Elements::NoWayMark>(true);
  ASSERT_NE(mark, nullptr);
  auto shown = [&] { return mark->gameObject().activeInHierarchy(); };

  TapCell(0, 0);  // beside the start: a way
  h->Seconds(0.3f);
  EXPECT_FALSE(shown()) << "a reachable tap shows the cross";
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PathComplete); }, 3.0f));

  TapCell(4, 1);  // beyond the gap
  ASSERT_TRUE(h->RunUntil(shown, 0.2f)) << "no cross within 0.2 s of a tap with no way";
  const Eng::Vec3 at = mark->transform().position();
  // The tap's blink, which says "on my way", stops: the tile keeps its own colour.
  GridTile* far = Tile(4, 1);
  for (int frame = 0; frame < 30; ++frame) {
    h->Frames(1);
    ASSERT_EQ(far->_renderer->material(1).color, far->actualColor) << "frame " << frame;
  }
  EXPECT_TRUE(h->RunUntil([&] { return !shown(); }, 2.0f)) << "the cross stays";
  const Eng::Vec3 tile = Tile(4, 1)->transform().position();  // at rest again after the tap's shake
  EXPECT_NEAR(at.x, tile.x, 0.25f);  // the cross shakes from side to side
  EXPECT_NEAR(at.z, tile.z, 0.01f);
  EXPECT_GT(at.y, tile.y);
  EXPECT_NEAR(mark->transform().position().x, tile.x, 0.01f) << "the shake leaves it off its place";
}

// The first level teaches the walk: its screen hand waits for the start of play, so that
// during the intro the one thing to tap is TAP TO START; then it points at the target.
TEST_F(HintsScenario, TheTutorialHandWaitsForTheStartOfPlay) {
  Boot();
  ASSERT_TRUE(h->RunUntil([&] { return Widget("TapToStartButton") != nullptr; }, 8.0f));
  EXPECT_EQ(Widget("TapHand"), nullptr) << "the hand shows beside TAP TO START";
  TapWidget("TapToStartButton");
  h->Frames(1);
  Eng::SceneObject* hand = Widget("TapHand");
  ASSERT_NE(hand, nullptr);
  auto* marker = h->gameData().currentLevelElement->tutorialElement->tapHereElement.Get();
  EXPECT_LT(glm::length(PivotOnScreen(*hand) - OnScreen(marker->transform().position())), 40.0f);
}

}  // namespace
