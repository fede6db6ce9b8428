// The board and the walking character in the real main scene: taps go through the real
// input path (a pointer press and release at the tile's screen point through the level
// camera), the agent's path comes from the real path finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/agent/AStarAI.h"
#include "game/board/BoatElement.h"
#include "game/board/CoinElement.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/flow/LevelCommonData.h"
#include "support/GameHarness.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Vantrel::Scripts::A_Star::AStarAI;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;

namespace {

GameHarness::Options WalkLevel() {
  GameHarness::Options o;
  o.scene.levelFile = std::string(VANTREL_TEST_DIR) + "/scenario/BoardLevels/walk.level";
  return o;
}

class BoardScenario : public ::testing::Test {
 protected:
  BoardScenario() : game(WalkLevel()) {}

  void SetUp() override {
    ASSERT_TRUE(game.built()) << game.buildError;
    ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::StageSetComplete); }, 1.0f));
    // The level camera glides in before play can start.
    ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::LevelStartCamComplete); }, 5.0f));
    game.Seconds(1.2f);
    ASSERT_NE(Eng::Camera::main(), nullptr);
  }

  LevelElement* level() { return game.gameData().currentLevelElement.Get(); }
  AStarAI* agent() { return level() ? level()->aStarAI.Get() : nullptr; }
  GridTile* tile(int x, int y) { return level()->gridElements->GetGrid(x, y); }

  Eng::Vec2 ScreenOf(int x, int y) {
    Eng::Vec3 s = Eng::Camera::main()->WorldToScreenPoint(tile(x, y)->transform().position());
    return {s.x, s.y};
  }
  // Press on the tile, hold for `hold` seconds, release.
  void TapCell(int x, int y, float hold = 1.0f / 60.0f) {
    Eng::Vec2 p = ScreenOf(x, y);
    auto& input = game.scene().Service<Eng::Input>();
    input.FeedPointerDown(0, p, true);
    game.Frames(1);
    game.Seconds(hold - 1.0f / 60.0f);
    input.FeedPointerUp(0, p);
    game.Frames(1);
  }
  void Play() {
    game.Send(Notification::PlayGame);
    game.Frames(1);
  }
  bool On(int x, int y) {
    Eng::Vec3 d = agent()->transform().position() - tile(x, y)->transform().position();
    return glm::length(d) < 1e-3f;
  }

  GameHarness game;
};

}  // namespace

TEST_F(BoardScenario, LevelStartsWithTheCharacterOnItsTileAndInputClosed) {
  LevelElement* l = level();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(agent(), nullptr);
  EXPECT_EQ(l->playerTile.Get(), tile(0, 0));
  EXPECT_EQ(game.gameData().currentTile.Get(), tile(0, 0));
  EXPECT_EQ(agent()->currentTile.Get(), tile(0, 0));
  EXPECT_EQ(tile(0, 0)->aStarAIplayer.Get(), agent());
  EXPECT_TRUE(On(0, 0));
  EXPECT_FALSE(game.gameData().canMove);
  // A tap before PlayGame does nothing.
  TapCell(1, 0);
  game.Frames(30);
  EXPECT_FALSE(game.Saw(Notification::GridTileHit));
  EXPECT_TRUE(On(0, 0));
  Play();
  EXPECT_TRUE(game.gameData().canMove);
}

TEST_F(BoardScenario, ATapWalksTheCharacterThereAndEndsWithPathComplete) {
  Play();
  game.ClearRecord();
  TapCell(2, 2);
  EXPECT_EQ(game.Count(Notification::GridTileHit), 1);
  EXPECT_EQ(game.gameData().nextTile.Get(), tile(2, 2));
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
  EXPECT_TRUE(On(2, 2));
  EXPECT_EQ(game.gameData().currentTile.Get(), tile(2, 2));
  EXPECT_EQ(agent()->currentTile.Get(), tile(2, 2));
  EXPECT_TRUE(game.gameData().canMove);
  // The walk is framed by StartMove and StopMove, PathComplete before StopMove.
  auto seq = game.Notifications();
  auto at = [&](Notification n) { return std::find(seq.begin(), seq.end(), n) - seq.begin(); };
  EXPECT_LT(at(Notification::StartMove), at(Notification::PathComplete));
  EXPECT_LT(at(Notification::PathComplete), at(Notification::StopMove));
  EXPECT_EQ(game.Count(Notification::StopMove), 1);
  // Only the tile the character stands on names it.
  int named = 0;
  for (auto& t : level()->gridElements->allGrids) named += t->aStarAIplayer ? 1 : 0;
  EXPECT_EQ(named, 1);
  EXPECT_EQ(tile(2, 2)->aStarAIplayer.Get(), agent());
}

TEST_F(BoardScenario, TapsThatAreNoMoveDoNothing) {
  Play();
  struct Case {
    const char* what;
    int x, y;
    float hold;
  } cases[] = {
      {"a press held 0.5 s", 1, 0, 0.5f},
      {"an unusable tile", 3, 0, 1.0f / 60.0f},
      {"an island no path reaches", 0, 2, 1.0f / 60.0f},
  };
  for (const Case& c : cases) {
    game.ClearRecord();
    TapCell(c.x, c.y, c.hold);
    game.Frames(60);
    EXPECT_FALSE(game.Saw(Notification::StartMove)) << c.what;
    EXPECT_FALSE(game.Saw(Notification::PathComplete)) << c.what;
    EXPECT_TRUE(On(0, 0)) << c.what;
    EXPECT_TRUE(game.gameData().canMove) << c.what;
  }
  // The unreachable tile still counts as a tap; the other two never reach the controller.
  game.ClearRecord();
  TapCell(1, 0, 0.3f);
  EXPECT_TRUE(game.Saw(Notification::GridTileHit)) << "a slow finger's press of 0.3 s is a tap";
}

TEST_F(BoardScenario, APressIsJudgedByItsEventsOwnTimesAndTravelAtAnyFrameRate) {
  Play();
  auto& input = game.scene().Service<Eng::Input>();
  const float side = static_cast<float>(std::min(Eng::Screen::width, Eng::Screen::height));
  struct Case {
    const char* what;
    double pressedAt, releasedAt;  // the events' own times
    std::vector<float> frames;     // the frames between their arrivals
    float travel;                  // between press and release, a share of the screen's shorter side
    bool tap;
  } cases[] = {
      // A phone drawing four frames a second: the release comes two frames, half a second of
      // game time, after the press, but the finger was down a tenth of a second.
      {"a 0.1 s tap delivered over two slow frames", 100.0, 100.1, {0.25f, 0.25f}, 0.0f, true},
      {"a 0.6 s hold delivered within one quick frame", 200.0, 200.6, {}, 0.0f, false},
      {"a finger rolling 2 % of the screen", 300.0, 300.1, {1.0f / 60.0f}, 0.02f, true},
      {"a drag of 6 % of the screen", 400.0, 400.1, {1.0f / 60.0f}, 0.06f, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(game.RunUntil([&] { return game.gameData().canMove; }, 10.0f)) << c.what;
    // Towards whichever far tile the character is not on, so that a tap always walks.
    const Eng::Vec2 p = ScreenOf(On(2, 2) ? 0 : 2, On(2, 2) ? 0 : 2);
    game.ClearRecord();
    input.FeedPointerDown(0, p, true, c.pressedAt);
    for (float dt : c.frames) game.scene().Step(dt);
    input.FeedPointerUp(0, p + Eng::Vec2(c.travel * side, 0.0f), c.releasedAt);
    game.scene().Step(1.0f / 60.0f);
    EXPECT_EQ(game.Saw(Notification::GridTileHit), c.tap) << c.what;
  }
}

TEST_F(BoardScenario, ATapOnTheCharactersOwnTileChoosesItButSendsNothing) {
  Play();
  game.ClearRecord();
  Eng::Vec3 before = tile(0, 0)->transform().position();
  TapCell(0, 0);
  EXPECT_EQ(game.gameData().nextTile.Get(), tile(0, 0));
  EXPECT_TRUE(game.gameData().isClicked);
  EXPECT_FALSE(game.Saw(Notification::GridTileHit));
  game.Frames(3);
  EXPECT_EQ(tile(0, 0)->transform().position(), before) << "no shake";
}

TEST_F(BoardScenario, ATapBlinksAFloorTileFourTimesButNotTheTarget) {
  Play();
  GridTile* t = tile(1, 0);
  Eng::Vec4 own = t->actualColor;
  TapCell(1, 0);  // the blink starts on the release frame
  auto colour = [&] { return t->_renderer->material(1).color; };
  EXPECT_EQ(colour(), t->highlightColor);
  int lit = 0, changes = 0;
  Eng::Vec4 last = colour();
  for (int i = 0; i < 120; ++i) {
    game.Frames(1);
    if (colour() != last) {
      ++changes;
      last = colour();
      if (last == t->highlightColor) ++lit;
    }
  }
  EXPECT_EQ(lit + 1, 4) << "four blinks in all";
  EXPECT_EQ(changes, 7);
  EXPECT_EQ(colour(), own);
  EXPECT_EQ(t->count, 4);

  ASSERT_TRUE(game.RunUntil([&] { return game.gameData().canMove; }, 5.0f));
  GridTile* target = tile(4, 2);
  Eng::Vec4 targetColour = target->_renderer->material(1).color;
  Eng::Vec3 targetAt = target->transform().position();
  game.gameData().currentTile = tile(1, 0);
  target->OnGridHit();
  game.Frames(6);
  EXPECT_EQ(target->_renderer->material(1).color, targetColour);
  EXPECT_NE(target->transform().position(), targetAt) << "the target still shakes";
}

TEST_F(BoardScenario, TapsWhileWalkingAreIgnored) {
  Play();
  TapCell(4, 0);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::StartMove); }, 1.0f));
  game.ClearRecord();
  TapCell(0, 0);
  EXPECT_FALSE(game.Saw(Notification::GridTileHit));
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
  EXPECT_TRUE(On(4, 0));
}

TEST_F(BoardScenario, AStarIsCollectedOnceAndCountedWhenItsCoinLands) {
  Play();
  auto* coins = game.gameData().coinElement.Get();
  ASSERT_NE(coins, nullptr);
  Eng::SceneObject* star = tile(2, 0)->starObj.Get();
  ASSERT_NE(star, nullptr);
  TapCell(2, 0);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
  EXPECT_FALSE(star->activeSelf());
  // Counted when the coin's flight ends, not when the star is taken.
  EXPECT_EQ(coins->Coins(), 0);
  ASSERT_TRUE(game.RunUntil([&] { return coins->Coins() == 1; }, 2.0f));
  EXPECT_EQ(game.progress().Coins(), 1);
  EXPECT_EQ(game.progress().CoinsOnLevel(), 1);
  // Walking over the tile again adds nothing.
  game.ClearRecord();
  TapCell(1, 0);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
  game.ClearRecord();
  TapCell(2, 1);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
  game.Seconds(2.0f);
  EXPECT_EQ(coins->Coins(), 1);
}

TEST_F(BoardScenario, ReachingTheTargetWinsAndTheBoatCarriesTheCharacterAway) {
  Play();
  game.ClearRecord();
  TapCell(4, 2);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::LevelCompleteAnim); }, 8.0f));
  double reached = game.received().back().time;
  EXPECT_FALSE(game.Saw(Notification::PathComplete));
  EXPECT_FALSE(game.gameData().canMove);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::TargetComplete); }, 2.0f));
  double completed = game.received().back().time;
  EXPECT_NEAR(completed - reached, 0.8, 1.5 / 60.0);
  auto* boat = level()->boatElement.Get();
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(agent()->transform().parent(), &boat->transform());
  Eng::Vec3 start = boat->transform().position();
  game.Seconds(0.5f);
  Eng::Vec3 later = boat->transform().position();
  EXPECT_GT(later.x, start.x + 1.0f);
  // The character rides along, and taps stay closed after a win.
  EXPECT_NEAR(agent()->transform().position().x - later.x, 0.0f, 0.05f);
  game.ClearRecord();
  TapCell(2, 2);
  EXPECT_FALSE(game.Saw(Notification::GridTileHit));
}

TEST_F(BoardScenario, ReplayRebuildsTheLevelAndLeavesNoReferenceToTheOldOne) {
  Play();
  TapCell(1, 0);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
  Eng::Ref<LevelElement> old = level();
  Eng::Ref<GridTile> oldTile = tile(1, 0);
  Eng::Ref<AStarAI> oldAgent = agent();
  game.ClearRecord();
  game.Send(Notification::ReplaySameLevel);
  // Destroyed at once; the new copy comes one frame later.
  EXPECT_TRUE(old.IsEmpty());
  EXPECT_TRUE(oldTile.IsEmpty());
  EXPECT_TRUE(oldAgent.IsEmpty());
  EXPECT_TRUE(game.gameData().currentLevelElement.IsEmpty());
  EXPECT_TRUE(game.gameData().currentTile.IsEmpty());
  EXPECT_TRUE(game.gameData().nextTile.IsEmpty());
  EXPECT_FALSE(game.gameData().canMove);
  game.Frames(2);
  ASSERT_TRUE(game.Saw(Notification::StageSetComplete));
  ASSERT_NE(level(), nullptr);
  EXPECT_NE(level(), old.Get());
  EXPECT_TRUE(On(0, 0));
  EXPECT_EQ(game.gameData().currentTile.Get(), tile(0, 0));
  // Only one level under the parent.
  EXPECT_EQ(game.gameData().levelParent->transform().childCount(), 1);
  // And it plays, at once: a retry has no intro and no TAP TO START.
  ASSERT_TRUE(game.RunUntil([&] { return game.gameData().canMove; }, 0.5f));
  EXPECT_EQ(game.Count(Notification::PlayGame), 1);
  TapCell(1, 0);
  ASSERT_TRUE(game.RunUntil([&] { return game.Saw(Notification::PathComplete); }, 5.0f));
}
