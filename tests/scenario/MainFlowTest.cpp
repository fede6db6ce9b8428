/*
 * Sends game-flow notifications through a GameHarness and checks how level progress and start-up
 * answer them. Each test builds its own game on the same five-stage content and runs one frame
 * before sending anything, then reads back the current level, the next level or the recorded
 * notifications. Clearing the record before a send limits later counts and sightings to what that
 * send caused.
 */
#include <gmock/gmock.h>

#include "tests/support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;

GameHarness::Options FiveStages() {
  GameHarness::Options o;
  o.scene.contentFile = VANTREL_TEST_DIR "/scenario/fixtures/five-stages.json";  // fallBackLevel 2
  return o;
}

TEST(MainFlowTest, AfterTheLastStagePlayGoesOnAtTheFallBackLevel) {
  GameHarness game(FiveStages());
  game.Frames(1);
  auto& p = game.progress();
  p.CurrentLevel(4);

  struct Step {
    Notification sent;
    int currentAfter;
    int nextAfter;
    int dataChanged;
  };
  // Rows share one game, so each starts from the levels the row before left. The wrap changes only
  // the current level (4 to 2) and leaves next at 5; the following win sets next to 3, which the
  // last row then makes current.
  const std::vector<Step> steps = {
      {Notification::LevelComplete, 4, 5, 3},  // the furthest stage and every level finished
      {Notification::ContinueToNextLevel, 2, 5, 2},  // wraps: two writes
      {Notification::LevelComplete, 2, 3, 1},
      {Notification::ContinueToNextLevel, 3, 3, 1},
  };
  for (const Step& s : steps) {
    game.ClearRecord();
    game.Send(s.sent);
    EXPECT_EQ(p.CurrentLevel(), s.currentAfter) << Vantrel::NotificationName(s.sent);
    EXPECT_EQ(p.NextLevel(), s.nextAfter) << Vantrel::NotificationName(s.sent);
    EXPECT_EQ(game.Count(Notification::DataChanged), s.dataChanged) << Vantrel::NotificationName(s.sent);
  }
  EXPECT_TRUE(game.Logged("level complete"));
}

// The win at level 1 moves next on to 2; the replay must pull it back to 1, so that continuing
// lands on 1 again.
TEST(MainFlowTest, ReplayStaysOnTheSameLevelUntilTheNextWin) {
  GameHarness game(FiveStages());
  game.Frames(1);
  auto& p = game.progress();
  p.CurrentLevel(1);
  game.Send(Notification::LevelComplete);  // next would be 2
  game.ClearRecord();
  game.Send(Notification::ReplaySameLevel);
  EXPECT_EQ(p.NextLevel(), 1);
  EXPECT_TRUE(game.Saw(Notification::ResetStageData));
  game.Send(Notification::ContinueToNextLevel);
  EXPECT_EQ(p.CurrentLevel(), 1);
}

TEST(MainFlowTest, GameLoadedResetsTheRunAndStartsSplashThenStage) {
  GameHarness game(FiveStages());
  // Set beforehand, so that finding it false after the frame proves start-up cleared it.
  game.gameData().splashLoadComplete = true;
  game.Frames(1);
  EXPECT_FALSE(game.gameData().splashLoadComplete);
  EXPECT_EQ(Eng::Time::targetFrameRate, 60);
  // The recorder is last in the list: the two sends made while handling GameLoaded
  // arrive there before GameLoaded itself, and LoadGame comes back last.
  std::vector<Notification> startUp;
  for (Notification n : game.Notifications())
    if (n == Notification::LoadGame || n == Notification::GameLoaded || n == Notification::SplashLoad ||
        n == Notification::CreateGameStage)
      startUp.push_back(n);
  // ElementsAre fixes the count as well as the order: a second SplashLoad or CreateGameStage would
  // fail here.
  EXPECT_THAT(startUp, ::testing::ElementsAre(Notification::SplashLoad, Notification::CreateGameStage,
                                              Notification::GameLoaded, Notification::LoadGame));
}

}  // namespace
