#include <gmock/gmock.h>
#include <sys/stat.h>

#include "engine/storage/Storage.h"
#include "game/flow/FileIO.h"
#include "tests/support/GameHarness.h"

namespace {

using Vantrel::Notification;
using Vantrel::Testing::GameHarness;
using SaveGame = ProjectUtility::Engine::Editable::DataRelated::SaveGame;
using Vantrel::Scripts::DataRelated::FileIO;

// Distinct designer defaults, so that a default written to the wrong key shows.
GameHarness::Options Fixture(const std::string& saveText = {}) {
  GameHarness::Options o;
  o.scene.contentFile = VANTREL_TEST_DIR "/scenario/fixtures/five-stages.json";
  o.saveText = saveText;
  return o;
}

const char* kDefaultsText =
    R"({"currentLevel":2,"currentLevelActual":2,"areLevelsExhausted":false,"nextLevel":0,"currentTutorialValue":0,)"
    R"("isTutorialOver":true,"coins":40,"isMusicOn":false,"isSfxOn":true,"isVibrationOn":true,"lastAdLevel":5,)"
    R"("coinsOnLevel":0,"stageResults":{},"isReduceMotionOn":false})";

TEST(SaveLoadTest, FirstStartWritesTheDefaultsInFieldOrder) {
  GameHarness game(Fixture());
  ASSERT_TRUE(game.built()) << game.buildError;
  ASSERT_FALSE(Eng::Storage::Exists(game.SavePath()));
  game.Frames(1);
  EXPECT_EQ(game.SaveText(), kDefaultsText);
  // Nine defaults applied, then the main flow's two writes after GameLoaded and the four
  // settings switches writing their saved values back.
  EXPECT_EQ(game.Count(Notification::DataChanged), 15);
  EXPECT_EQ(game.Count(Notification::GameLoaded), 1);
  // A new save starts at the designer's first level.
  EXPECT_EQ(game.progress().CurrentLevel(), 2);
  EXPECT_TRUE(game.progress().isDataChanged);
}

TEST(SaveLoadTest, ExistingSaveKeepsSettingsAndCoinsAndContinuesAtItsLevel) {
  // No "coins" key, no furthest stage (a save from before it was kept), an unknown key, and
  // a later level than the first.
  GameHarness game(Fixture(
      R"({"currentLevel":3,"nextLevel":4,"isTutorialOver":true,"isMusicOn":true,"isSfxOn":false,"isVibrationOn":false,)"
      R"("lastAdLevel":9,"coinsOnLevel":6,"somethingNew":[1,2]})"));
  game.Frames(1);
  auto& p = game.progress();
  // The missing member takes the value a new save would have (the designer's 40).
  EXPECT_EQ(p.Coins(), 40);
  EXPECT_TRUE(p.IsMusicOn());
  EXPECT_FALSE(p.IsSfxOn());
  EXPECT_FALSE(p.IsVibrationOn());
  EXPECT_FALSE(p.IsReduceMotionOn()) << "a save from before the setting keeps the motion";
  EXPECT_EQ(p.NextLevel(), 4);
  EXPECT_EQ(p.CoinsOnLevel(), 6);
  EXPECT_EQ(p.CurrentLevel(), 3);
  EXPECT_EQ(p.CurrentLevelActual(), 3) << "the level it was on is the furthest it knows";
  EXPECT_FALSE(p.IsTutorialOver());
  // Loading itself changes nothing: the main flow's three writes, the switches' four.
  EXPECT_EQ(game.Count(Notification::DataChanged), 7);
  EXPECT_FALSE(game.Logged("cannot be read"));
  EXPECT_FALSE(Eng::Storage::Exists(game.SavePath() + ".corrupt")) << "a missing member is no damage";
}

TEST(SaveLoadTest, BrokenSaveIsKeptUnderANewNameAndTheDefaultsTakeOver) {
  const std::vector<std::string> broken = {
      "{\"currentLevel\":1,",                  // cut short
      "[1,2,3]",                               // not an object
      std::string("\x00\x01garbage", 9),       // not text at all
      std::string(FileIO::kMaxBytes + 1, ' '),  // too large to be a save
  };
  for (const std::string& text : broken) {
    GameHarness game(Fixture());
    // An older broken save kept earlier is never replaced by the new one.
    Eng::Storage::WriteTextAtomic(game.SavePath() + ".corrupt", "an older broken save");
    Eng::Storage::WriteTextAtomic(game.SavePath(), text);
    game.Frames(1);
    EXPECT_EQ(game.SaveText(), kDefaultsText) << text.substr(0, 20);
    std::string older, aside;
    EXPECT_TRUE(Eng::Storage::ReadText(game.SavePath() + ".corrupt", older));
    EXPECT_EQ(older, "an older broken save");
    EXPECT_TRUE(Eng::Storage::ReadText(game.SavePath() + ".corrupt.2", aside, 1 << 20));
    EXPECT_EQ(aside, text);
    EXPECT_TRUE(game.Logged("save file " + game.SavePath() + " cannot be used")) << text.substr(0, 20);
    EXPECT_EQ(game.Count(Notification::GameLoaded), 1);
    EXPECT_TRUE(game.Saw(Notification::CreateGameStage));
  }
}

TEST(SaveLoadTest, BackgroundSavesOnlyPendingChanges) {
  GameHarness game(Fixture(R"({"currentLevel":3,"coins":12,"isMusicOn":true})"));
  game.Frames(1);
  game.Background();
  SaveGame onDisk;
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_EQ(onDisk.currentLevelActual, 3);  // what start-up wrote reached the file
  EXPECT_EQ(onDisk.coins, 12);
  EXPECT_FALSE(game.progress().isDataChanged);

  // Nothing changed since: going to the background again does not write.
  Eng::Storage::Remove(game.SavePath());
  game.Background();
  EXPECT_FALSE(Eng::Storage::Exists(game.SavePath()));

  game.progress().IsMusicOn(false);
  game.Background(false);  // coming back saves nothing
  EXPECT_FALSE(Eng::Storage::Exists(game.SavePath()));
  game.Background();
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_FALSE(onDisk.isMusicOn);
}

// A save that would write what the file already holds (an exit with nothing played, a
// setting written back with its own value) leaves the file alone: no rewrite, no disk sync.
TEST(SaveLoadTest, ASaveOfWhatTheFileHoldsWritesNothing) {
  GameHarness game(Fixture(R"({"currentLevel":3,"coins":12,"isMusicOn":true})"));
  game.Frames(1);
  game.Background();  // the start-up's reset of the level reaches the file
  auto inode = [&] {
    struct stat st {};
    return ::stat(game.SavePath().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t written = inode();  // each write renames a new file over the save
  ASSERT_NE(written, ino_t{0});
  const std::string text = game.SaveText();

  game.progress().Coins(game.progress().Coins());  // a change to the same value
  ASSERT_TRUE(game.progress().isDataChanged);
  game.Background();
  EXPECT_EQ(inode(), written) << "the same text was written again";
  EXPECT_EQ(game.SaveText(), text);
  EXPECT_FALSE(game.progress().isDataChanged);

  game.progress().Coins(13);
  game.Background();
  EXPECT_NE(inode(), written);
  SaveGame onDisk;
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_EQ(onDisk.coins, 13);

  // A file that went away meanwhile is written again, even with nothing changed.
  Eng::Storage::Remove(game.SavePath());
  game.progress().Coins(13);
  game.Background();
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_EQ(onDisk.coins, 13);
}

// A page reloaded or a process killed right after the player switched a setting keeps it.
TEST(SaveLoadTest, ASwitchedSettingIsOnDiskAtTheEndOfItsFrame) {
  GameHarness game(Fixture(R"({"coins":12,"isMusicOn":true,"isSfxOn":true,"isVibrationOn":true})"));
  game.Frames(1);
  for (auto [name, flip] : std::initializer_list<std::pair<const char*, void (*)(GameHarness&)>>{
           {"music", [](GameHarness& g) { g.progress().IsMusicOn(false); }},
           {"sound", [](GameHarness& g) { g.progress().IsSfxOn(false); }},
           {"vibration", [](GameHarness& g) { g.progress().IsVibrationOn(false); }},
           {"reduce motion", [](GameHarness& g) { g.progress().IsReduceMotionOn(true); }},
       }) {
    const std::string before = game.SaveText();
    flip(game);
    game.Frames(1);
    EXPECT_NE(game.SaveText(), before) << name;
    EXPECT_FALSE(game.progress().isDataChanged) << name;
  }
  SaveGame onDisk;
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_FALSE(onDisk.isMusicOn || onDisk.isSfxOn || onDisk.isVibrationOn);
  EXPECT_TRUE(onDisk.isReduceMotionOn);
  EXPECT_EQ(onDisk.coins, 12);
}

TEST(SaveLoadTest, FailedBackgroundWriteKeepsTheOldFileAndTheChangesPending) {
  GameHarness game(Fixture(R"({"coins":12})"));
  game.Frames(1);
  const std::string before = game.SaveText();
  game.progress().Coins(99);
  Eng::Storage::FailNextWrites(1);
  game.Background();
  EXPECT_EQ(game.SaveText(), before);
  EXPECT_TRUE(game.progress().isDataChanged);
  game.Background();
  SaveGame onDisk;
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_EQ(onDisk.coins, 99);
  EXPECT_FALSE(game.progress().isDataChanged);
}

TEST(SaveLoadTest, SaveGameNotificationWritesWithoutClearingPendingChanges) {
  GameHarness game(Fixture(R"({"coins":12})"));
  game.Frames(1);
  game.progress().Coins(50);
  game.Send(Notification::SaveGame);
  SaveGame onDisk;
  ASSERT_TRUE(SaveGame::FromJson(game.SaveText(), onDisk));
  EXPECT_EQ(onDisk.coins, 50);
  EXPECT_TRUE(game.progress().isDataChanged);
}

TEST(SaveLoadTest, TutorialStepReachingTheLimitEndsTheTutorial) {
  struct Case {
    int step;
    bool over;
    int notifications;
  };
  for (const Case c : {Case{2, false, 1}, Case{3, true, 2}, Case{7, true, 2}}) {
    GameHarness game(Fixture(R"({"isTutorialOver":false})"));
    game.Frames(1);
    game.ClearRecord();
    game.progress().CurrentTutorial(c.step);
    EXPECT_EQ(game.progress().IsTutorialOver(), c.over) << c.step;
    EXPECT_EQ(game.Count(Notification::DataChanged), c.notifications) << c.step;
    EXPECT_EQ(game.progress().CurrentTutorial(), c.step);
  }
}

TEST(SaveGameTest, TextRoundTripsEveryField) {
  SaveGame g{7, 8, true, 9, 10, true, -11, true, false, true, 12, 13, {}, true};
  g.stageResults["levels/a.level"] = {2, 5, 3};
  g.stageResults["levels/b.level"] = {0, 0, 1};
  SaveGame back;
  ASSERT_TRUE(SaveGame::FromJson(g.ToJson(), back));
  EXPECT_EQ(back, g);
  EXPECT_EQ(g.ToJson().find(' '), std::string::npos);
  // Only a text that is no JSON object at all is refused whole.
  for (const char* text : {"", "[]", "12", "{\"coins\":", "null"}) {
    SaveGame untouched = g;
    EXPECT_FALSE(SaveGame::FromJson(text, untouched)) << text;
    EXPECT_EQ(untouched, g);
  }
}

}  // namespace
