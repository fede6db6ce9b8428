// The whole loop through the screens, tapped at the widgets' screen positions through the
// real input path: splash, the camera's intro, tap to start, a win and the level-complete
// screen, a loss and the game-over screen, the settings switches, sound and analytics.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/flow/LevelCommonData.h"
#include "game/settings/ToggleSwitch.h"
#include "game/ui/Views.h"
#include "support/GameHarness.h"
#include "tests/support/TempFolder.h"

using Vantrel::Testing::GameHarness;
using namespace Vantrel;
using Vantrel::Scripts::Elements::ToggleSwitch;
using Vantrel::Scripts::EnumRelated::ToggleStatus;

namespace {

// Fixture for the screen tests: one running game, driven by taps on widgets and cells and checked
// through the notifications it recorded. The helpers use ASSERT_ macros, which leave the helper
// that failed but not the test that called it, so a test may run on after a failed step and report
// follow-on failures.
class ScreensScenario : public ::testing::Test {
 protected:
  explicit ScreensScenario(GameHarness::Options options = {}) : h(std::make_unique<GameHarness>(options)) {}
  // A new run of the game on the same data folder, as after quitting and starting again.
  void Restart(const GameHarness::Options& options) {
    // The old game has to go before the new one is built. A plain assignment would build first and
    // destroy afterwards, so for a moment two games would be open on one data folder, and a second
    // copy on a folder plays without saving.
    h.reset();
    h = std::make_unique<GameHarness>(options);
  }

  bool Visible(const std::string& name) { return h->Shows(name); }
  // A press and release at the widget's centre, as a finger would.
  void TapWidget(const std::string& name) { ASSERT_TRUE(h->TapWidget(name)) << name << " is not on screen"; }
  // Looks the level up afresh on each call, because a retry or a next level replaces the board.
  // The cell's world position is touched, so the tap goes through the camera's view of the board
  // like a player's.
  void TapCell(int x, int y) {
    auto* level = h->gameData().currentLevelElement.Get();
    ASSERT_NE(level, nullptr);
    h->TouchWorld(level->gridElements->GetGrid(x, y)->transform().position());
  }
  // From start-up to play on the current level.
  void StartPlaying() {
    ASSERT_TRUE(h->RunUntil([&] { return Visible("TapToStartButton"); }, 6.0f));
    // Clearing first means the PlayGame seen below comes from this tap. It also makes TimeOf and
    // Saw in the rest of the test speak of this attempt and not of an earlier one.
    h->ClearRecord();
    TapWidget("TapToStartButton");
    ASSERT_TRUE(h->Saw(Notification::PlayGame));
  }
  // After a retry: play starts at once, with no TAP TO START.
  void PlayingAgain() {
    // Relies on the caller having cleared the record before the tap that retried; otherwise the
    // PlayGame of the previous attempt would satisfy this at once.
    ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::PlayGame); }, 1.0f));
    EXPECT_FALSE(Visible("TapToStartButton"));
  }
  // Plays a real win on the first level's board and returns with the result screen up. The record
  // must have been cleared since any earlier win, which StartPlaying does, or the old
  // LevelCompleteAnim ends the first wait. The second wait allows 3 seconds because the
  // celebration alone takes about 2.
  void Win() {
    TapCell(4, 3);  // the first level's target, round the pond
    ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::LevelCompleteAnim); }, 15.0f));
    ASSERT_TRUE(h->RunUntil([&] { return Visible("NextButton"); }, 3.0f));
  }
  // Time of the first matching entry since the record was last cleared, or -1 if there is none.
  // Differences between two results make sense only when both notifications are still in the
  // record.
  double TimeOf(Notification n) {
    for (const auto& e : h->received())
      if (e.notification == n) return e.time;
    return -1.0;
  }
  // Returns an empty string both for a missing widget and for one without a text, so a comparison
  // with a non-empty label fails in either case instead of crashing.
  std::string Text(const std::string& name) {
    Eng::SceneObject* w = Eng::FindWidget(h->scene(), name);
    auto* t = w ? w->GetComponentInChildren<Eng::Text>() : nullptr;
    return t ? t->text : "";
  }
  Eng::AudioSource* Source(const std::string& name) {
    for (Eng::SceneObject* o : h->scene().Objects())
      if (o->name == name) return o->GetComponent<Eng::AudioSource>();
    return nullptr;
  }
  // A running total since the game was built, so tests compare it with a value taken before the
  // press.
  int64_t Clicks() { return h->scene().Service<Eng::AudioSystem>().CountPlays("click"); }

  // Owned through a pointer so that Restart can replace the game in the middle of a test. Levels,
  // audio sources and other pointers taken from the old game are dead after that and must be
  // fetched again.
  std::unique_ptr<GameHarness> h;
};

}  // namespace

TEST_F(ScreensScenario, StartUpShowsTheSplashAndTheButtonOnlyAfterTheFadeAndTheIntroPause) {
  ASSERT_TRUE(h->built()) << h->buildError;
  h->Frames(2);
  EXPECT_TRUE(Visible("Splash"));
  EXPECT_FALSE(Visible("TapToStartButton"));
  ASSERT_TRUE(h->RunUntil([&] { return h->gameData().splashLoadComplete; }, 3.0f));
  const double faded = Eng::Time::time;
  // The fade is timed from the SplashLoad notification, not from the first frame, so the frames
  // run above do not count against the 1.3 seconds.
  EXPECT_NEAR(faded - TimeOf(Notification::SplashLoad), 1.3, 0.05);
  EXPECT_FALSE(Visible("Splash"));
  h->Seconds(0.45f);
  EXPECT_FALSE(Visible("TapToStartButton")) << "the intro's half-second pause comes first";
  // Together with the check above this brackets the pause: the button is still hidden 0.45 s after
  // the fade and must be there by 0.65 s.
  ASSERT_TRUE(h->RunUntil([&] { return Visible("TapToStartButton"); }, 0.2f));
  EXPECT_FALSE(h->gameData().canMove);

  h->ClearRecord();
  TapWidget("TapToStartButton");
  EXPECT_EQ(h->Count(Notification::PlayGame), 1);
  EXPECT_TRUE(h->gameData().canMove);
  EXPECT_FALSE(Visible("TapToStartButton"));
  // The bar counts levels from 1 while the progress counts from 0: CurrentLevel() 0 shows as "1"
  // with "2" next, and index 1 later shows as "2" and "3".
  EXPECT_EQ(Text("Current"), "1");
  EXPECT_EQ(Text("Next"), "2");
}

TEST_F(ScreensScenario, AWinShowsTheLevelCompleteScreenTwoSecondsLaterAndNextGoesOn) {
  StartPlaying();
  EXPECT_TRUE(Visible("RetryButton"));
  Win();
  const double celebration = TimeOf(Notification::LevelComplete) - TimeOf(Notification::LevelCompleteAnim);
  EXPECT_NEAR(celebration, 2.0, 0.03);
  EXPECT_FALSE(Visible("RetryButton"));
  EXPECT_TRUE(Visible("WinPlayer"));
  // The duration runs from the tap to start to the end of the celebration.
  EXPECT_NEAR(h->gameData().levelDuration, TimeOf(Notification::LevelComplete) - TimeOf(Notification::PlayGame), 0.05);

  // The times above are read from the record, so it is cleared only after they have been compared.
  h->ClearRecord();
  TapWidget("NextButton");
  EXPECT_TRUE(h->Saw(Notification::ContinueToNextLevel));
  EXPECT_FALSE(Visible("NextButton"));
  EXPECT_EQ(h->progress().CurrentLevel(), 1);
  ASSERT_TRUE(h->RunUntil([&] { return Visible("TapToStartButton"); }, 6.0f));
  EXPECT_EQ(Text("Current"), "2");
  EXPECT_EQ(Text("Next"), "3");
  EXPECT_TRUE(Visible("RetryButton"));
}

TEST_F(ScreensScenario, AWinThrowsConfettiThatIsHiddenUntilThen) {
  StartPlaying();
  auto* level = h->gameData().currentLevelElement.Get();
  ASSERT_NE(level, nullptr);
  const auto& confetti = level->GetConfettiList();
  ASSERT_FALSE(confetti.empty());
  for (const auto& c : confetti) {
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->activeInHierarchy()) << "no confetti before the win";
  }
  // Win() is not used here because it returns with the result screen, some 2 seconds into the
  // celebration. The papers are to be counted half a second after it starts.
  TapCell(4, 3);
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::LevelCompleteAnim); }, 15.0f));
  h->Seconds(0.5f);
  for (const auto& c : confetti) {
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->activeInHierarchy());
    auto* paper = c->GetComponent<Eng::ParticleSystem>();
    ASSERT_NE(paper, nullptr);
    EXPECT_GT(paper->particleCount(), 20) << c->name << " is in the air";
  }
}

// The confetti rains beside the boat as it sails off, never over it: every paper stays off
// the boat's course, whichever way the boat leaves (up the board on the pond, across it on
// the current).
TEST_F(ScreensScenario, TheWinsConfettiStaysOffTheBoatsCourse) {
  for (const char* name : {"01-pond", "08-sink"}) {
    GameHarness::Options o;
    // Each board is loaded directly from its own file, so no levels have to be won to reach it.
    o.scene.levelFile = std::string(VANTREL_SOURCE_DIR) + "/content/levels/" + name + ".level";
    Restart(o);
    StartPlaying();
    auto* level = h->gameData().currentLevelElement.Get();
    ASSERT_NE(level, nullptr);
    Eng::Vec3 from{0.0f}, to{0.0f};
    // The boat's course is taken from the level's own markers: the line from the child named Boat
    // to the one named BoatEnd. Height is dropped below, since only the view from above matters
    // for crossing the course.
    for (Eng::Transform* child : level->transform().children()) {
      if (child->gameObject().name == "Boat") from = child->position();
      if (child->gameObject().name == "BoatEnd") to = child->position();
    }
    const Eng::Vec2 course = glm::normalize(Eng::Vec2(to.x - from.x, to.z - from.z));
    // The celebration is started by its notification, without playing the level, so the boat's
    // start position read above still holds.
    h->Send(Notification::LevelCompleteAnim);
    float nearest = 1e9f;
    int seen = 0;
    // Sampled frame by frame, since a paper that crosses the course and leaves again would be
    // missed by a single look at the end.
    for (int frame = 0; frame < 150; ++frame) {
      h->Frames(1);
      for (const auto& c : level->GetConfettiList())
        for (const Eng::Particle& p : c->GetComponent<Eng::ParticleSystem>()->particles()) {
          const Eng::Vec2 d(p.position.x - from.x, p.position.z - from.z);
          // The cross product with a unit vector is the distance from the line. With a course of
          // (0, 1) and a paper at d = (2, 5), it is |2 * 1 - 5 * 0| = 2, however far ahead the
          // paper is. The line has no ends, so papers behind the boat are measured too.
          nearest = std::min(nearest, std::abs(d.x * course.y - d.y * course.x));
          ++seen;
        }
    }
    // Without papers, nearest would keep its huge starting value and the distance check below
    // would pass without having tested anything.
    ASSERT_GT(seen, 0) << name << ": no confetti";
    EXPECT_GT(nearest, 1.0f) << name << ": a paper comes within " << nearest << " of the boat's course";
  }
}

TEST_F(ScreensScenario, TheResultScreenShowsTheCoinsWonOnTheLevelCountedAfreshEachTime) {
  GameHarness::Options stars;
  stars.scene.levelFile = std::string(VANTREL_SOURCE_DIR) + "/content/levels/02-stars.level";
  Restart(stars);
  StartPlaying();
  TapCell(0, 1);            // a star beside the start
  // The coins are credited some time after the tap, so the test waits for them before sending the
  // player to the target and ending the level.
  ASSERT_TRUE(h->RunUntil([&] { return h->progress().CoinsOnLevel() > 0; }, 4.0f));
  TapCell(4, 3);
  ASSERT_TRUE(h->RunUntil([&] { return Visible("NextButton"); }, 15.0f));
  // Read once the result screen is up, so that the total and the label describe the same finished
  // attempt. A total of 3, for example, must read "+3".
  const int32_t won = h->progress().CoinsOnLevel();
  EXPECT_GT(won, 0);
  EXPECT_EQ(Text("CoinsWon"), "+" + std::to_string(won));

  h->ClearRecord();
  TapWidget("ReplayButton");
  PlayingAgain();
  EXPECT_EQ(h->progress().CoinsOnLevel(), 0) << "a new attempt starts from none";
}

TEST_F(ScreensScenario, WinningTheLastStageSaysOnceThatEveryLevelIsFinished) {
  StartPlaying();
  Win();
  EXPECT_EQ(Text("Praise"), "The boat sails on!") << "the first of several stages";
  h->ClearRecord();
  TapWidget("ReplayButton");
  PlayingAgain();

  // The first level's board stands in for the last stage's, and the list goes round to it.
  const int last = static_cast<int>(h->app().GetStageData()->stages.size()) - 1;
  h->progress().fallBackLevel = 0;
  for (const char* praise : {"Every level finished!", "The boat sails on!"}) {
    SCOPED_TRACE(praise);
    // This changes the saved index and leaves the board as it is, which is why Win() can still tap
    // the first level's target. The flow then sees a win on the last index and wraps.
    h->progress().CurrentLevel(last);
    Win();
    EXPECT_EQ(Text("Praise"), praise);
    TapWidget("NextButton");
    EXPECT_EQ(h->progress().CurrentLevel(), 0) << "the flow still wraps to the fall-back level";
    // Over it the map opens, saying every level is finished.
    EXPECT_TRUE(Visible("LevelMap"));
    EXPECT_TRUE(Visible("FinishedNotice"));
    TapWidget("MapCloseButton");
    EXPECT_FALSE(Visible("LevelMap"));
    // Needed on the first pass to set up the second: it starts the rebuilt level and clears the
    // record, so the next Win() waits for its own celebration.
    StartPlaying();
  }
}

TEST_F(ScreensScenario, NextAfterTheLastLevelWrapsToTheFallBackLevel) {
  StartPlaying();
  const int last = static_cast<int>(h->app().GetStageData()->stages.size()) - 1;
  h->progress().CurrentLevel(last);  // as if this were the last stage entry
  Win();
  TapWidget("NextButton");
  // Unlike the test before, the fall-back level is left as the content sets it, so the expectation
  // is read from the progress. A fall-back index of 2 would show as "3" on the bar.
  EXPECT_EQ(h->progress().CurrentLevel(), h->progress().fallBackLevel);
  ASSERT_TRUE(h->RunUntil([&] { return Visible("TapToStartButton"); }, 6.0f));
  EXPECT_EQ(Text("Current"), std::to_string(h->progress().fallBackLevel + 1));
}

TEST_F(ScreensScenario, ALossShowsTheGameOverScreenAndRetryReplaysTheLevel) {
  StartPlaying();
  // This second of play is what levelDuration is expected to hold after the loss below.
  h->Seconds(1.0f);
  h->ClearRecord();
  // The loss is sent on the bus, so no losing position has to be played. It is handled within the
  // call: GameOver and the stopped movement are checked before another frame runs, while the
  // widgets get one frame to appear.
  h->Send(Notification::DieForNoPath);
  EXPECT_TRUE(h->Saw(Notification::GameOver));
  EXPECT_FALSE(h->gameData().canMove);
  EXPECT_NEAR(h->gameData().levelDuration, 1.0f, 0.05f);
  h->Frames(1);
  EXPECT_TRUE(Visible("TryAgainButton"));
  EXPECT_TRUE(Visible("DefeatPlayer"));
  EXPECT_FALSE(Visible("RetryButton")) << "the bar's retry stands under the shade, looking pressable";

  h->ClearRecord();
  TapWidget("TryAgainButton");
  EXPECT_TRUE(h->Saw(Notification::ReplaySameLevel));
  EXPECT_FALSE(Visible("TryAgainButton"));
  EXPECT_EQ(h->progress().CurrentLevel(), 0);
  // The record is not cleared again after the tap, so PlayingAgain still finds a PlayGame sent
  // while the level was being set up.
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::StageSetComplete); }, 2.0f));
  PlayingAgain();
  EXPECT_TRUE(Visible("RetryButton")) << "the bar is not back on the replayed level";
}

TEST_F(ScreensScenario, TheOverlayRetryReplaysAtOnce) {
  StartPlaying();
  h->ClearRecord();
  TapWidget("RetryButton");
  EXPECT_TRUE(h->Saw(Notification::ReplaySameLevel));
  ASSERT_TRUE(h->RunUntil([&] { return h->Saw(Notification::StageSetComplete); }, 2.0f));
}

TEST_F(ScreensScenario, RetryBeforeTheStartTapWithdrawsTheButtonAndPlaysTheNewLevelOnce) {
  ASSERT_TRUE(h->RunUntil([&] { return Visible("TapToStartButton"); }, 6.0f));
  h->ClearRecord();
  TapWidget("RetryButton");
  ASSERT_TRUE(h->Saw(Notification::ReplaySameLevel));
  // The old level's button would start the new level a second time.
  EXPECT_FALSE(Visible("TapToStartButton"));
  PlayingAgain();
  // Leaves time for a late second start to arrive. The count runs from the clear before the retry
  // tap, so a start from the old level's button would make it 2.
  h->Seconds(2.0f);
  EXPECT_EQ(h->Count(Notification::PlayGame), 1);
  EXPECT_FALSE(Visible("TapToStartButton"));
}

TEST_F(ScreensScenario, WithSoundEffectsOffAPressSendsButtonPressedButNoClickPlays) {
  StartPlaying();
  const int64_t before = Clicks();
  TapWidget("SettingsButton");
  EXPECT_EQ(Clicks(), before + 1);
  TapWidget("SoundSwitch");
  EXPECT_FALSE(h->progress().IsSfxOn());
  // Taken after the switch was tapped, so whatever that tap itself did to the total does not enter
  // the comparison.
  const int64_t muted = Clicks();
  h->ClearRecord();
  TapWidget("CloseButton");
  TapWidget("SettingsButton");
  EXPECT_EQ(h->Count(Notification::ButtonPressed), 2);
  EXPECT_EQ(Clicks(), muted);
}

TEST_F(ScreensScenario, EveryButtonThePlayerPressesClicksAndPulses) {
  ASSERT_TRUE(h->built()) << h->buildError;
  // One press of the named button: one click heard, one light pulse asked of the device,
  // announced once each on the bus.
  auto press = [&](const std::string& name) {
    SCOPED_TRACE(name);
    const int64_t clicks = Clicks();
    const int64_t pulses = Eng::Haptics::requestCount();
    h->ClearRecord();
    TapWidget(name);
    EXPECT_EQ(h->Count(Notification::ButtonPressed), 1);
    EXPECT_EQ(h->Count(Notification::HapticLight), 1);
    EXPECT_EQ(Clicks(), clicks + 1);
    // Asserted, not just expected, because the next line reads the last request: it must exist and
    // belong to this press.
    ASSERT_EQ(Eng::Haptics::requestCount(), pulses + 1);
    EXPECT_EQ(Eng::Haptics::requests().back(), 15);
  };
  auto startWith = [&](const std::string& name) {
    ASSERT_TRUE(h->RunUntil([&] { return Visible(name); }, 6.0f)) << name;
  };
  startWith("TapToStartButton");
  ASSERT_TRUE(h->progress().IsSfxOn() && h->progress().IsVibrationOn()) << "the defaults";
  press("TapToStartButton");
  Win();
  press("ReplayButton");
  // Win() taps a cell straight away, so the replayed board has to be in place first. The record
  // was cleared inside press, so the earlier win cannot be mistaken for the new one.
  h->Frames(3);  // a replay plays at once
  Win();
  press("NextButton");
  startWith("TapToStartButton");
  press("TapToStartButton");
  press("MapButton");
  press("MapCloseButton");
  press("RetryButton");
  h->Frames(3);
  press("SettingsButton");
  press("MusicSwitch");
  // The switch turns vibration off before the press is announced: it clicks, but no longer
  // pulses, and nor does anything after it.
  const int64_t pulses = Eng::Haptics::requestCount();
  const int64_t clicks = Clicks();
  TapWidget("VibrationSwitch");
  ASSERT_FALSE(h->progress().IsVibrationOn());
  TapWidget("CloseButton");
  // Two clicks, one for the switch itself and one for the close button. Sending the loss below
  // adds none, so the retry makes it three.
  EXPECT_EQ(Clicks(), clicks + 2);
  h->Send(Notification::DieForNoPath);
  startWith("TryAgainButton");
  h->ClearRecord();
  TapWidget("TryAgainButton");
  EXPECT_EQ(h->Count(Notification::HapticLight), 1) << "announced whatever the setting";
  EXPECT_EQ(Clicks(), clicks + 3);
  // The total was taken before the vibration switch was tapped, so this covers the switch's own
  // press as well as the two after it.
  EXPECT_EQ(Eng::Haptics::requestCount(), pulses) << "no pulse with vibration off";
}

// Runs the game on a named data folder, so that what one run saves is there for the next. The
// folder's content is removed after each test, and the next test starts from a new save.
class SettingsScenario : public ScreensScenario {
 protected:
  static GameHarness::Options In(const std::string& folder) {
    GameHarness::Options o;
    o.dataFolder = folder;
    return o;
  }
  // A folder of this run's own (two suites at once on one machine never share it).
  static std::string Folder() {
    // Created on first use and kept until the process ends, so repeated calls give the same path;
    // Restart depends on that.
    static const Vantrel::Testing::TempFolder shared("vantrel-screens-settings");
    return shared / "data";
  }
  // In and Folder are static because they run here to build the base class's argument, before this
  // object's own part exists.
  SettingsScenario() : ScreensScenario(In(Folder())) {}
  ~SettingsScenario() override {
    // The base class would destroy the game only after this destructor, so it is closed by hand
    // first. Otherwise the folder would be deleted under a running game.
    h.reset();
    std::filesystem::remove_all(Folder());
  }
};

TEST_F(SettingsScenario, TheSwitchesChangeTheSavedSettingsAndSurviveARestart) {
  StartPlaying();
  Eng::AudioSource* music = Source("BackgroundMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  TapWidget("SettingsButton");
  ASSERT_TRUE(Visible("MusicSwitch"));
  TapWidget("MusicSwitch");
  TapWidget("VibrationSwitch");
  TapWidget("Reduce motionSwitch");
  EXPECT_FALSE(h->progress().IsMusicOn());
  EXPECT_FALSE(h->progress().IsVibrationOn());
  EXPECT_TRUE(h->progress().IsReduceMotionOn());
  // Sound is the one switch left alone. It shows that the others do not change their neighbour,
  // and gives the restart a value that must come back as it was.
  EXPECT_TRUE(h->progress().IsSfxOn());
  EXPECT_FALSE(music->isPlaying());
  TapWidget("CloseButton");
  EXPECT_FALSE(Visible("MusicSwitch"));
  h->Background();  // saves

  // The folder has to be passed again; with default options the new game would not be pointed at
  // the save just written.
  Restart(In(Folder()));
  ASSERT_TRUE(h->built());
  h->Frames(3);
  EXPECT_FALSE(h->progress().IsMusicOn());
  EXPECT_FALSE(h->progress().IsVibrationOn());
  EXPECT_TRUE(h->progress().IsSfxOn());
  EXPECT_TRUE(h->progress().IsReduceMotionOn());
  std::vector<ToggleStatus> shown;
  for (auto* t : h->scene().FindObjectsOfType<ToggleSwitch>(true)) shown.push_back(t->status);
  // Comparing the whole list also fixes the number of switches and the order in which they are
  // found. Music and vibration are off, sound and reduce motion on, which shows the switches take
  // their state from the save and not from their defaults.
  EXPECT_EQ(shown, (std::vector<ToggleStatus>{ToggleStatus::Off, ToggleStatus::On, ToggleStatus::Off,
                                              ToggleStatus::On}));
  EXPECT_FALSE(Source("BackgroundMusic")->isPlaying());
}

namespace {

// Reads a file with one JSON object per line, keeping the file's order. An empty filter keeps each
// parsed line, otherwise the "call" member must match. A file that cannot be opened gives an empty
// list.
std::vector<nlohmann::json> Calls(const std::string& file, const std::string& only = "") {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The last argument turns exceptions off, so a line that does not parse comes back as
    // discarded and is skipped instead of ending the test.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (only.empty() || j.value("call", "") == only) out.push_back(j);
  }
  return out;
}

}  // namespace

TEST_F(ScreensScenario, TheAnalyticsFilesHoldTheCallsOfAWonAndALostLevelInOrder) {
  StartPlaying();
  Win();
  // The analytics carry whole seconds with the fraction cut off, so the expected text is built the
  // same way. It is read before the next level starts, because that level's end overwrites
  // levelDuration.
  const int won = static_cast<int>(std::trunc(h->gameData().levelDuration));
  TapWidget("NextButton");
  StartPlaying();
  h->Seconds(1.5f);
  h->Send(Notification::DieForNoPath);
  const int lost = static_cast<int>(std::trunc(h->gameData().levelDuration));
  // 1.5 seconds of play must be reported as 1; rounding would give 2.
  EXPECT_EQ(lost, 1);

  const std::string dir = h->dataFolder() + "/analytics/";
  std::vector<std::string> publisher;
  for (const auto& j : Calls(dir + "publisher.jsonl", "TrackProgressionEvent"))
    publisher.push_back(j["status"].get<std::string>() + " " + j["progression"].get<std::string>() + " " +
                        std::to_string(j["score"].get<int>()));
  EXPECT_EQ(publisher, (std::vector<std::string>{
                           "Start Level Start:1 0",
                           "Complete Level Complete:1 Level Duration:" + std::to_string(won) + " 0",
                           "Start Level Start:2 0",
                           "Fail Level Fail:2 Level Duration:" + std::to_string(lost) + " 0",
                       }));

  std::vector<std::string> progression;
  // Read without a filter, so an extra or repeated call in this file breaks the list below.
  // Initialize carries no status, so it appears by its name alone.
  for (const auto& j : Calls(dir + "gameanalytics.jsonl"))
    progression.push_back(j.value("call", "") + (j.contains("status") ? " " + j["status"].get<std::string>() + " " +
                                                                            j["progression"].get<std::string>()
                                                                      : ""));
  EXPECT_EQ(progression, (std::vector<std::string>{"Initialize", "NewProgressionEvent Start Level1",
                                                   "NewProgressionEvent Complete Level1",
                                                   "NewProgressionEvent Start Level2",
                                                   "NewProgressionEvent Fail Level2"}));

  std::vector<std::string> social;
  for (const auto& j : Calls(dir + "social.jsonl", "LogAppEvent")) {
    std::string s = j["eventName"].get<std::string>();
    EXPECT_TRUE(j["valueToSum"].is_null());
    for (const auto& [k, v] : j["parameters"].items()) s += " " + k + "=" + v.get<std::string>();
    social.push_back(s);
  }
  // These events number levels from 0, while the other two files start at 1, so both describe the
  // same two levels. The duration is logged before the result it belongs to.
  EXPECT_EQ(social, (std::vector<std::string>{"Level Start Level=0", "Level Duration fb_level=0",
                                              "Level Complete Level=0", "Level Start Level=1",
                                              "Level Duration fb_level=1", "Level Fail Level=1"}));
  // The list above was filtered to LogAppEvent, so the activation call has to be looked for
  // separately.
  EXPECT_FALSE(Calls(dir + "social.jsonl", "ActivateApp").empty());
}

namespace {

// Back (Escape, the browser's and the phone's back button) closes what is open over the
// board and nothing else: with nothing open, the game stays as it was.
TEST_F(ScreensScenario, BackClosesTheSettingsOrTheMapAndOtherwiseLeavesTheGameAsItIs) {
  StartPlaying();
  auto& input = h->scene().Service<Eng::Input>();
  auto back = [&] {
    // Press and release are both fed before a frame runs, as with a quick tap of the key, and
    // together they must count as one request to go back.
    input.FeedKey("escape", true);
    input.FeedKey("escape", false);
    h->Frames(2);
  };
  struct Case {
    const char* button;  // opens the sheet
    const char* shown;   // a widget shown while it is open
  } cases[] = {{"SettingsButton", "MusicSwitch"}, {"MapButton", "LevelMap"}};
  for (const Case& c : cases) {
    TapWidget(c.button);
    ASSERT_TRUE(Visible(c.shown)) << c.button;
    back();
    EXPECT_FALSE(Visible(c.shown)) << c.button;
    EXPECT_TRUE(Visible(c.button)) << c.button;
    h->ClearRecord();
    // The second press finds nothing open. The record was cleared just before it, so the replay
    // check below concerns this press.
    back();
    EXPECT_TRUE(Visible(c.button)) << c.button;
    EXPECT_FALSE(Visible(c.shown)) << c.button;
    EXPECT_TRUE(h->gameData().canMove) << "play goes on after " << c.button;
    EXPECT_FALSE(h->Saw(Notification::ReplaySameLevel)) << c.button;
  }
}

}  // namespace
