// What the save keeps when the file, the folder or the bus do something unexpected: coins
// carried over, members that cannot be used, files that cannot be read or kept, a second
// copy of the game on the same folder, failed writes, and requests that would build a
// second board.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"
#include "game/agent/AStarAI.h"
#include "game/board/CoinElement.h"
#include "game/board/LevelElement.h"
#include "game/flow/FileIO.h"
#include "game/flow/SaveLoadController.h"
#include "game/settings/ToggleSwitch.h"
#include "game/ui/SaveNoticeView.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Vantrel::Notification;
using Vantrel::Scripts::ControllerRelated::SaveLoadController;
using Vantrel::Scripts::DataRelated::FileIO;
using Vantrel::Scripts::UI::SaveNoticeView;
using Vantrel::Testing::GameHarness;
using Vantrel::Testing::TempFolder;
using SaveGame = ProjectUtility::Engine::Editable::DataRelated::SaveGame;

// The fixture's designer defaults: coins 40, music off, sound and vibration on.
GameHarness::Options Fixture(const std::string& saveText = {}, const std::string& folder = {}) {
  // An empty saveText leaves the data folder as it stands:
  // ASecondCopyOnTheSameFolderPlaysWithoutWriting passes {} with a used folder and still reads the
  // 55 coins left there.
  GameHarness::Options o;
  o.scene.contentFile = VANTREL_TEST_DIR "/scenario/fixtures/five-stages.json";
  o.saveText = saveText;
  o.dataFolder = folder;
  return o;
}

// A helper that returns a value cannot use the ASSERT macros, which leave by a plain return, so a
// missing controller is reported through EXPECT. The same goes for Notice below.
SaveLoadController& Saver(GameHarness& game) {
  auto* c = game.scene().FindObjectOfType<SaveLoadController>(true);
  EXPECT_NE(c, nullptr);
  return *c;
}

SaveNoticeView& Notice(GameHarness& game) {
  auto* v = game.scene().FindObjectOfType<SaveNoticeView>(true);
  EXPECT_NE(v, nullptr);
  return *v;
}

// Parses the file itself, not the progress in memory, so a test sees what the next start would
// find. A text that is no JSON object fails the calling test and is printed.
SaveGame OnDisk(const GameHarness& game) {
  SaveGame g;
  EXPECT_TRUE(SaveGame::FromJson(game.SaveText(), g)) << game.SaveText();
  return g;
}

// The saved 77 differs from the designer's 40, so a counter that ignored the save would show.
// Adding 2 must give 79 in the progress, on the label and in the file.
TEST(SaveRecoveryTest, CoinsStartFromTheSavedBalanceAndAddToIt) {
  GameHarness game(Fixture(R"({"coins":77})"));
  game.Frames(2);
  auto* counter = game.gameData().coinElement.Get();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Coins(), 77);
  ASSERT_TRUE(counter->coinUIText);
  EXPECT_EQ(counter->coinUIText->text, "77");
  counter->AddCoins({540.0f, 960.0f, 0.0f}, 2);
  // The balance is polled for up to three seconds, because the coins need not be counted in the
  // frame that adds them.
  ASSERT_TRUE(game.RunUntil([&] { return game.progress().Coins() == 79; }, 3.0f)) << game.progress().Coins();
  EXPECT_EQ(counter->coinUIText->text, "79");
  game.Background();
  EXPECT_EQ(OnDisk(game).coins, 79);
}

// A whole save with the given members (key and value as written) in place of the usual.
std::string Save(const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<std::pair<std::string, std::string>> all = {
      {"currentLevel", "0"},   {"currentLevelActual", "0"}, {"areLevelsExhausted", "false"}, {"nextLevel", "3"},
      {"currentTutorialValue", "0"}, {"isTutorialOver", "true"}, {"coins", "123"},     {"isMusicOn", "true"},
      {"isSfxOn", "false"},    {"isVibrationOn", "false"},  {"lastAdLevel", "5"},            {"coinsOnLevel", "0"},
      {"stageResults", "{}"}};
  std::string text = "{";
  for (auto& [key, value] : all) {
    for (const auto& [k, v] : members)
      if (k == key) value = v;
    if (value == "-") continue;  // left out
    text += (text.size() > 1 ? "," : "") + ("\"" + key + "\":") + value;
  }
  return text + "}";
}

// A member that cannot be used is damage: it takes its default alone and the file is kept
// aside. A missing one is not (a save from before the member existed): it takes its
// default and the file is not copied.
TEST(SaveRecoveryTest, AMemberThatCannotBeUsedTakesItsDefaultAloneAndTheFileIsKept) {
  const struct {
    std::string text;
    int coins;
    bool music, sfx, vibration;
    bool keptAside;
  } cases[] = {
      {Save({}), 123, true, false, false, false},
      {Save({{"coins", "123.0"}}), 123, true, false, false, false},  // a whole number all the same
      {Save({{"coins", "\"123\""}}), 40, true, false, false, true},
      {Save({{"coins", "null"}}), 40, true, false, false, true},
      {Save({{"coins", "1.5"}}), 40, true, false, false, true},
      {Save({{"coins", "4294967296"}}), 40, true, false, false, true},
      {Save({{"coins", "-2147483649"}}), 40, true, false, false, true},
      {Save({{"coins", "-"}}), 40, true, false, false, false},
      {Save({{"isMusicOn", "0"}}), 123, false, false, false, true},
      // No setting keys at all: the values of a new save, not "all off".
      {Save({{"isMusicOn", "-"}, {"isSfxOn", "-"}, {"isVibrationOn", "-"}}), 123, false, true, true, false},
      {Save({{"stageResults", "7"}}), 123, true, false, false, true},
      {Save({{"stageResults", R"({"levels/a.level":{"stars":"2"}})"}}), 123, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GameHarness game(Fixture(c.text));
    game.Frames(1);
    auto& p = game.progress();
    EXPECT_EQ(p.Coins(), c.coins);
    EXPECT_EQ(p.IsMusicOn(), c.music);
    EXPECT_EQ(p.IsSfxOn(), c.sfx);
    EXPECT_EQ(p.IsVibrationOn(), c.vibration);
    EXPECT_EQ(p.NextLevel(), 3);
    EXPECT_EQ(p.AdLastLevel(), 5);
    std::string aside;
    EXPECT_EQ(Eng::Storage::ReadText(game.SavePath() + ".corrupt", aside), c.keptAside);
    if (c.keptAside) EXPECT_EQ(aside, c.text);
    EXPECT_TRUE(Saver(game).CanSave());
  }
}

// Being unreadable is not the same as being broken: the content may be perfectly good, so the game
// must neither replace the save nor move it aside. It plays on from defaults and refuses to write
// for the rest of the run.
TEST(SaveRecoveryTest, ASaveThatCannotBeReadIsLeftAloneAndThePlayerIsTold) {
  GameHarness game(Fixture());
  // A folder where the file should be reads as "cannot be read" even for root; a file
  // without read permission does too for anyone else.
  fs::create_directories(game.SavePath());
  // The file inside shows at the end that the folder was not emptied or swapped for another.
  Eng::Storage::WriteTextAtomic(game.SavePath() + "/inside", "x");
  game.Frames(1);
  EXPECT_EQ(game.progress().Coins(), 40);  // the defaults, in memory only
  EXPECT_FALSE(Saver(game).CanSave());
  EXPECT_TRUE(game.Logged("cannot be read"));
  EXPECT_TRUE(Notice(game).IsShown());
  EXPECT_EQ(Notice(game).Shown(), SaveLoadController::kNotSavedNotice);
  // A pending change followed by the two events that normally write it, going to the background
  // and ending a level. Both have to leave the path alone.
  game.progress().Coins(5);
  game.Background();
  game.Send(Notification::LevelComplete);
  EXPECT_TRUE(fs::is_directory(game.SavePath()));
  EXPECT_TRUE(fs::exists(game.SavePath() + "/inside"));
  EXPECT_FALSE(fs::exists(game.SavePath() + ".corrupt"));
  EXPECT_TRUE(game.Saw(Notification::GameLoaded));

  if (::geteuid() == 0) return;  // root reads any file
  GameHarness locked(Fixture(R"({"coins":77})"));
  ::chmod(locked.SavePath().c_str(), 0);
  // The save is read in the first frame, so the permission is taken away before it and given back
  // after it. By the time of Background() the file could be written again; 77 stays because the
  // refusal made at loading still holds.
  locked.Frames(1);
  ::chmod(locked.SavePath().c_str(), 0644);
  EXPECT_FALSE(Saver(locked).CanSave());
  locked.Background();
  EXPECT_EQ(OnDisk(locked).coins, 77);
}

TEST(SaveRecoveryTest, ABrokenSaveThatCannotBeKeptAsideIsNotWrittenOver) {
  GameHarness game(Fixture());
  // Every name a copy could take is in use.
  std::ofstream(game.SavePath() + ".corrupt") << "kept 1";
  // The first copy has no number, so counting starts at 2; with the plain name that makes 1000
  // names in use.
  for (int n = 2; n <= 1000; ++n) std::ofstream(game.SavePath() + ".corrupt." + std::to_string(n)) << "kept " << n;
  Eng::Storage::WriteTextAtomic(game.SavePath(), "{\"coins\":9");
  game.Frames(1);
  // With no copy made, the file is the only place that still holds the player's text, so saving
  // has to stay off.
  EXPECT_FALSE(Saver(game).CanSave());
  EXPECT_TRUE(Notice(game).IsShown());
  EXPECT_TRUE(game.Logged("nor kept aside"));
  game.Background();
  EXPECT_EQ(game.SaveText(), "{\"coins\":9");
  std::string first;
  Eng::Storage::ReadText(game.SavePath() + ".corrupt", first);
  EXPECT_EQ(first, "kept 1");
}

// -5 is a proper whole number but no position in the list of stages, so it must be caught when the
// next level is chosen.
TEST(SaveRecoveryTest, ANegativeNextLevelContinuesAtTheFallBackLevel) {
  GameHarness game(Fixture(R"({"nextLevel":-5})"));
  game.Frames(3);
  // Start-up has already built a level and announced it; without clearing, the StageSetComplete
  // checked below could be that earlier one.
  game.ClearRecord();
  game.Send(Notification::ContinueToNextLevel);
  game.Frames(3);
  EXPECT_EQ(game.progress().CurrentLevel(), 2);  // the fixture's fallBackLevel
  EXPECT_TRUE(game.Saw(Notification::StageSetComplete));
  EXPECT_TRUE(game.gameData().currentLevelElement);
}

// No Background() here: the write must be finished when Send returns. It also clears the pending
// flag, which a plain SaveGame notification leaves set.
TEST(SaveRecoveryTest, AnEndedLevelReachesTheFileAtOnce) {
  for (Notification end : {Notification::LevelComplete, Notification::GameOver}) {
    GameHarness game(Fixture(R"({"coins":12})"));
    game.Frames(1);
    game.progress().Coins(30);
    game.Send(end);
    EXPECT_EQ(OnDisk(game).coins, 30) << static_cast<int>(end);
    EXPECT_FALSE(game.progress().isDataChanged);
  }
}

TEST(SaveRecoveryTest, ASecondCopyOnTheSameFolderPlaysWithoutWriting) {
  TempFolder folder;
  const std::string data = folder / "data";
  {
    // This run only puts a save in the folder. It ends with the block, so that the lock can be
    // taken below.
    GameHarness first(Fixture(R"({"coins":55})", data));
    first.Frames(1);
  }
  // Another process holding the folder, as a first copy of the game does while it runs.
  auto other = Eng::FolderLock::Take(data, FileIO::kLockName, nullptr, nullptr);
  // The lock is kept in a local until the test ends, so the folder counts as taken for the whole
  // life of the second game.
  ASSERT_NE(other, nullptr);
  GameHarness second(Fixture({}, data));
  second.Frames(1);
  EXPECT_EQ(second.progress().Coins(), 55);  // it reads the save
  EXPECT_FALSE(Saver(second).CanSave());
  EXPECT_EQ(Notice(second).Shown(), SaveLoadController::kElsewhereNotice);
  EXPECT_TRUE(second.Logged("another copy of Vantrel is using"));
  second.progress().Coins(1);
  second.Send(Notification::LevelComplete);
  second.Background();
  EXPECT_EQ(OnDisk(second).coins, 55);
}

// A copy that cannot be sure it holds the folder could write stale progress over another
// copy's newer: it plays, and says that it does not save.
TEST(SaveRecoveryTest, ACopyThatCannotTakeTheLockDoesNotWrite) {
  TempFolder folder;
  const std::string data = folder / "data";
  Eng::Storage::WriteTextAtomic(data + "/" + FileIO::kFileName, R"({"coins":506})");
  fs::create_directories(data + "/" + FileIO::kLockName);  // the lock cannot be a file here
  GameHarness game(Fixture({}, data));
  game.Frames(1);
  EXPECT_EQ(game.progress().Coins(), 506);
  EXPECT_FALSE(Saver(game).CanSave());
  EXPECT_EQ(Notice(game).Shown(), SaveLoadController::kNotSavedNotice);
  EXPECT_TRUE(game.Logged("cannot lock the data folder"));
  game.progress().Coins(502);
  game.Send(Notification::LevelComplete);
  game.Background();
  EXPECT_EQ(OnDisk(game).coins, 506);
}

TEST(SaveRecoveryTest, ALockLostWhilePlayingIsTakenAgainOnlyWhenNobodyElseHasIt) {
  TempFolder folder;
  const std::string data = folder / "data";
  GameHarness game(Fixture(R"({"coins":10})", data));
  game.Frames(1);
  ASSERT_TRUE(Saver(game).CanSave());
  // The lock file removed, and nobody else about: the game takes it again and saves.
  fs::remove(data + "/" + FileIO::kLockName);
  game.progress().Coins(11);
  game.Background();
  EXPECT_EQ(OnDisk(game).coins, 11);
  EXPECT_TRUE(game.Logged("taken again"));
  // The whole folder removed and a second copy started on it since: that copy holds the
  // new lock and its save stands.
  fs::remove_all(data);
  auto other = Eng::FolderLock::Take(data, FileIO::kLockName, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  Eng::Storage::WriteTextAtomic(data + "/" + FileIO::kFileName, R"({"coins":20})");
  game.progress().Coins(12);
  game.Send(Notification::LevelComplete);
  game.Background();
  EXPECT_EQ(OnDisk(game).coins, 20);
  EXPECT_FALSE(Saver(game).CanSave());
  EXPECT_EQ(Notice(game).Shown(), SaveLoadController::kElsewhereNotice);
}

// As a second tab in a browser does: once the first copy closes, the second takes the save
// as the first left it, keeps its own place in the levels, and saves from then on.
TEST(SaveRecoveryTest, ASecondCopyTakesOverWhenTheFirstCloses) {
  TempFolder folder;
  const std::string data = folder / "data";
  auto first = Eng::FolderLock::Take(data, FileIO::kLockName, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  Eng::Storage::WriteTextAtomic(data + "/" + FileIO::kFileName, R"({"coins":55,"isMusicOn":true})");
  GameHarness second(Fixture({}, data));
  second.Frames(1);
  ASSERT_FALSE(Saver(second).CanSave());
  second.progress().NextLevel(2);
  // The first copy's last save, and then it closes.
  Eng::Storage::WriteTextAtomic(data + "/" + FileIO::kFileName, R"({"coins":60,"isMusicOn":false})");
  second.Seconds(0.5f);
  EXPECT_FALSE(Saver(second).CanSave()) << "not while the first is open";
  const int32_t playing = second.progress().CurrentLevel();
  first.reset();
  ASSERT_TRUE(second.RunUntil([&] { return Saver(second).CanSave(); }, 3.0f));
  EXPECT_EQ(second.progress().Coins(), 60);
  EXPECT_FALSE(second.progress().IsMusicOn());
  EXPECT_EQ(second.progress().NextLevel(), 2);
  EXPECT_TRUE(second.Logged("took over the save"));
  // The music switch shows the setting taken over, and the board in play stays.
  using Vantrel::Scripts::Elements::ToggleSwitch;
  int musicSwitches = 0;
  for (ToggleSwitch* t : second.scene().FindObjectsOfType<ToggleSwitch>(true))
    if (t->GetToggleType() == Vantrel::Scripts::EnumRelated::ToggleType::Music) {
      ++musicSwitches;
      EXPECT_EQ(t->status, Vantrel::Scripts::EnumRelated::ToggleStatus::Off);
    }
  EXPECT_EQ(musicSwitches, 1);
  EXPECT_EQ(second.progress().CurrentLevel(), playing);
  second.progress().Coins(61);
  second.Background();
  EXPECT_EQ(OnDisk(second).coins, 61);
  // And it holds the folder now: a third copy is the one kept out.
  bool elsewhere = false;
  EXPECT_EQ(Eng::FolderLock::Take(data, FileIO::kLockName, &elsewhere, nullptr), nullptr);
  EXPECT_TRUE(elsewhere);
}

TEST(SaveRecoveryTest, WritesUseTemporaryNamesOfTheirOwnAndLeftoversGo) {
  GameHarness game(Fixture(R"({"coins":3})"));
  // A folder on this name would make any write through it fail, so the 4 coins reaching the file
  // prove that another name was used.
  fs::create_directories(game.SavePath() + ".tmp");  // the one name every copy once shared
  Eng::Storage::WriteTextAtomic(game.SavePath() + ".4242.tmp", "left by a copy that died mid-save");
  game.Frames(1);
  game.progress().Coins(4);
  game.Background();
  EXPECT_EQ(OnDisk(game).coins, 4);
  EXPECT_FALSE(fs::exists(game.SavePath() + ".4242.tmp"));
  // The game's own temporary file, named after its process id, must be gone too once the save is
  // in place.
  for (const auto& e : fs::directory_iterator(game.dataFolder()))
    EXPECT_THAT(e.path().filename().string(), ::testing::Not(::testing::EndsWith(std::to_string(::getpid()) + ".tmp")));
}

TEST(SaveRecoveryTest, AFailedSaveIsLoggedWithItsReasonAndShownAndTriedAgain) {
  GameHarness game(Fixture(R"({"coins":3})"));
  game.Frames(1);
  EXPECT_FALSE(Notice(game).IsShown());
  // The disk fails the next write.
  Eng::Storage::FailNextWrites(1);
  game.progress().Coins(9);
  game.Background();
  EXPECT_TRUE(game.Logged(std::strerror(EIO))) << "the reason is in the log";
  EXPECT_TRUE(Notice(game).IsShown());
  EXPECT_EQ(Notice(game).Shown(), SaveLoadController::kNotSavedNotice);
  EXPECT_EQ(OnDisk(game).coins, 3);
  game.Seconds(6.0f);
  EXPECT_FALSE(Notice(game).IsShown());
  game.Send(Notification::GameOver);
  EXPECT_EQ(OnDisk(game).coins, 9);
}

// The new file is in place, but until its folder is on disk a power cut may bring the old
// one back: the save is not yet safe, so it is told as a failed one and the changes stay
// pending for the next save.
TEST(SaveRecoveryTest, ASaveWhoseFolderCannotBeSyncedIsNotYetSafe) {
  GameHarness game(Fixture(R"({"coins":3})"));
  game.Frames(1);
  Eng::Storage::FailNextFolderSyncs(1);
  game.progress().Coins(9);
  game.Background();
  EXPECT_TRUE(game.Logged("cannot make the new " + game.SavePath() + " durable (syncing its folder: " +
                          std::strerror(EIO) + ")"));
  EXPECT_TRUE(game.progress().isDataChanged) << "the changes stay pending";
  EXPECT_TRUE(Notice(game).IsShown());
  EXPECT_EQ(Notice(game).Shown(), SaveLoadController::kNotSavedNotice);
  game.Background();
  EXPECT_FALSE(game.progress().isDataChanged);
  EXPECT_EQ(OnDisk(game).coins, 9);
}

TEST(SaveRecoveryTest, StrayRequestsLeaveOneLevelOnTheBoardAndTheProgressAlone) {
  GameHarness game(Fixture(R"({"coins":5})"));
  game.Frames(3);
  // Start-up always goes to level 0, so the game is first moved to level 1; a stray request that
  // ran the start-up again would then show. The 66 coins do the same for a reload, as the save was
  // made with 5.
  game.progress().NextLevel(1);
  game.Send(Notification::ContinueToNextLevel);
  game.Frames(3);
  ASSERT_EQ(game.progress().CurrentLevel(), 1);
  game.progress().Coins(66);
  for (Notification stray : {Notification::CreateGameStage, Notification::LoadGame, Notification::GameLoaded}) {
    game.Send(stray);
    game.Frames(3);
    SCOPED_TRACE(static_cast<int>(stray));
    // Inactive objects are counted as well, so a second board that is merely hidden fails the
    // test.
    EXPECT_EQ(game.scene().FindObjectsOfType<Vantrel::Scripts::Elements::LevelElement>(true).size(), 1u);
    EXPECT_EQ(game.scene().FindObjectsOfType<Vantrel::Scripts::A_Star::AStarAI>(true).size(), 1u);
    EXPECT_EQ(game.progress().CurrentLevel(), 1);
    EXPECT_EQ(game.progress().Coins(), 66);
  }
  // A real change of level still builds the next one.
  game.Send(Notification::ReplaySameLevel);
  // One board again after a replay: the new level took the place of the old one and did not join
  // it.
  game.Frames(3);
  EXPECT_EQ(game.scene().FindObjectsOfType<Vantrel::Scripts::Elements::LevelElement>(true).size(), 1u);
  EXPECT_TRUE(game.gameData().currentLevelElement);
}

}  // namespace
