/*
 * Swaps the three analytics services for recorders that write to one shared journal, sends game
 * notifications, and compares the lines that the controllers caused. The recorders have to be
 * installed before AddAll, because the controllers already call their services when they are
 * created. Tests that are not about this set-up clear the journal after AddAll.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AnalyticsClients.h"
#include "game/analytics/AnalyticsController.h"
#include "game/analytics/FacebookController.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/ui/ScreenTestFixture.h"

namespace screenstest {
namespace {

using N = Notification;
using namespace Eng::Analytics;
using Vantrel::Scripts::ControllerRelated::AnalyticsController;
using Vantrel::Scripts::ControllerRelated::FacebookController;
using Vantrel::Scripts::ControllerRelated::GameAnalyticsController;

// Every call of every service, in one journal, so that order across services shows too.
std::vector<std::string>* journal = nullptr;
// Without a journal a call is ignored, so nothing is written through the pointer outside the span
// from SetUp to TearDown.
void Note(const std::string& s) {
  if (journal) journal->push_back(s);
}

struct Publisher : PublisherAnalytics {
  void TrackProgressionEvent(ProgressionStatus status, const std::string& text, int score) override {
    // A line is a service mark, the status, the text and the score: in "pub Start Level Start:3 0"
    // the text is "Level Start:3" and the score 0.
    Note(std::string("pub ") + ToString(status) + " " + text + " " + std::to_string(score));
  }
};
struct Progression : GameAnalyticsClient {
  void Initialize() override { Note("ga init"); }
  void NewProgressionEvent(ProgressionStatus status, const std::string& text) override {
    Note(std::string("ga ") + ToString(status) + " " + text);
  }
};
struct Social : SocialAppEvents {
  bool ready = false;
  bool IsInitialized() override { return ready; }
  // The callback runs inside Init itself, and ready is set before it, so code in the callback that
  // asks IsInitialized gets true. This puts "fb activate" straight after "fb init" in the journal.
  void Init(std::function<void()> done) override {
    Note("fb init");
    ready = true;
    done();
  }
  void ActivateApp() override { Note("fb activate"); }
  void LogAppEvent(const std::string& name, std::optional<float> sum, const EventParameters& params) override {
    // Only the presence of a sum is noted, not its value. Expected lines without "sum" therefore
    // also check that none was passed.
    std::string s = "fb " + name + (sum ? " sum" : "");
    for (const auto& [k, v] : params) s += " " + k + "=" + v;
    Note(s);
  }
};

class AnalyticsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    journal = &calls;
    PublisherAnalytics::Install(std::make_unique<Publisher>());
    GameAnalyticsClient::Install(std::make_unique<Progression>());
    SocialAppEvents::Install(std::make_unique<Social>());
  }
  void TearDown() override {
    PublisherAnalytics::Install(nullptr);
    GameAnalyticsClient::Install(nullptr);
    SocialAppEvents::Install(nullptr);
    // The pointer leads into this fixture, so it has to be cleared before calls is destroyed.
    journal = nullptr;
    ScreensTest::TearDown();
  }
  // The expected journals list publisher, progression and social lines in this order for each
  // notification, the order in which the controllers are added. Changing it here means changing
  // those lists.
  void AddAll() {
    AddController<AnalyticsController>("Analytics");
    AddController<GameAnalyticsController>("GameAnalytics");
    AddController<FacebookController>("Facebook");
  }
  std::vector<std::string> calls;
};

TEST_F(AnalyticsTest, StartWinAndLossCarryTheLevelNumbersAndTheTruncatedDuration) {
  AddAll();
  // The index counts from zero: 2 is reported as level 3 to two of the services and as 2 to the
  // social one. Durations are cut, not rounded, so 41.7 gives 41 and 59.99 gives 59.
  progress->game.currentLevel = 2;
  calls.clear();
  Send(N::PlayGame);
  gameData->levelDuration = 41.7f;
  Send(N::LevelComplete);
  Send(N::PlayGame);
  gameData->levelDuration = 59.99f;
  Send(N::GameOver);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "pub Start Level Start:3 0",
                       "ga Start Level3",
                       "fb Level Start Level=2",
                       "pub Complete Level Complete:3 Level Duration:41 0",
                       "ga Complete Level3",
                       "fb Level Duration fb_level=2",
                       "fb Level Complete Level=2",
                       "pub Start Level Start:3 0",
                       "ga Start Level3",
                       "fb Level Start Level=2",
                       "pub Fail Level Fail:3 Level Duration:59 0",
                       "ga Fail Level3",
                       "fb Level Duration fb_level=2",
                       "fb Level Fail Level=2",
                   }));
}

// Every level started ends in exactly one win or one loss, however the play goes.
TEST_F(AnalyticsTest, EachLevelStartedEndsInOneWinOrOneLoss) {
  // The rules behind the table: once a level has ended, further ends are ignored until the next
  // PlayGame; ResetStageData is a loss only while a level is open; and a PlayGame with a level
  // still open counts that level as lost.
  const struct {
    const char* what;
    std::vector<N> play;
    std::vector<std::string> ends;  // the publisher's end events, in order
  } cases[] = {
      {"a win", {N::PlayGame, N::LevelComplete, N::ResetStageData}, {"Complete"}},
      {"a loss", {N::PlayGame, N::GameOver, N::ResetStageData}, {"Fail"}},
      {"a block sinks as the character wins", {N::PlayGame, N::LevelComplete, N::GameOver}, {"Complete"}},
      {"a dead end, then a guard's catch", {N::PlayGame, N::GameOver, N::DieForLOS, N::GameOver}, {"Fail"}},
      {"a retry during the death sequence", {N::PlayGame, N::DieForLOS, N::ResetStageData}, {"Fail"}},
      {"a retry in the middle of play", {N::PlayGame, N::ResetStageData}, {"Fail"}},
      {"a retry before the start", {N::ResetStageData, N::PlayGame, N::LevelComplete}, {"Complete"}},
      {"started twice without an end", {N::PlayGame, N::PlayGame, N::GameOver}, {"Fail", "Fail"}},
  };
  // The same controllers serve all cases, so each play has to close the levels it opens. One left
  // open would add a Fail to the next case.
  AddAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    for (N n : c.play) Send(n);
    std::vector<std::string> ends, socialEnds;
    int starts = 0, progressionEnds = 0;
    for (const std::string& call : calls) {
      // Searching backwards from position 0 can match only at the start, which makes rfind a
      // prefix test.
      if (call.rfind("pub Complete", 0) == 0) ends.push_back("Complete");
      if (call.rfind("pub Fail", 0) == 0) ends.push_back("Fail");
      if (call.rfind("pub Start", 0) == 0) ++starts;
      if (call.rfind("ga Complete", 0) == 0 || call.rfind("ga Fail", 0) == 0) ++progressionEnds;
      // Whole lines are compared here because the social service also gets a "Level Duration"
      // event at each end, which must not be counted as another end.
      if (call == "fb Level Complete Level=0" || call == "fb Level Fail Level=0") socialEnds.push_back(call);
    }
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(static_cast<size_t>(starts), c.ends.size());
    EXPECT_EQ(static_cast<size_t>(progressionEnds), c.ends.size());
    EXPECT_EQ(socialEnds.size(), c.ends.size());
  }
}

TEST_F(AnalyticsTest, ALevelLeftWithoutAnEndReportsTheTimeUpToTheCatchOrUpToTheRetry) {
  AddAll();
  // A second of idling keeps the level's start away from the clock's zero. Play then runs from 1 s
  // to the catch at 3.5 s, and the retry comes at 4.5 s.
  Frames(60);
  Send(N::PlayGame);
  gameData->levelStartTime = static_cast<float>(Eng::Time::unscaledTime);
  Frames(150);  // 2.5 s of play, then a guard's catch is recorded...
  gameData->levelEndtime = static_cast<float>(Eng::Time::unscaledTime);
  gameData->levelDuration = gameData->levelEndtime - gameData->levelStartTime;
  Frames(60);  // ...and a second later, in the death sequence, the retry
  calls.clear();
  Send(N::ResetStageData);
  ASSERT_FALSE(calls.empty());
  // The catch ended the count at 2.5 s, cut to 2. Counting up to the retry would make it 3.5 s and
  // report 3.
  EXPECT_EQ(calls[0], "pub Fail Level Fail:1 Level Duration:2 0");

  // Left 3.5 s into the next start with nothing recorded: up to the retry.
  Send(N::PlayGame);
  // This time the test records no end, so all 210 frames count: 3.5 s, cut to 3.
  gameData->levelStartTime = static_cast<float>(Eng::Time::unscaledTime);
  Frames(210);
  calls.clear();
  Send(N::ResetStageData);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "pub Fail Level Fail:1 Level Duration:3 0");
}

TEST_F(AnalyticsTest, TheFirstLevelIsLevelOneToThePlayerAndZeroToTheSocialService) {
  AddAll();
  calls.clear();
  Send(N::PlayGame);
  EXPECT_EQ(calls, (std::vector<std::string>{"pub Start Level Start:1 0", "ga Start Level1", "fb Level Start Level=0"}));
}

TEST_F(AnalyticsTest, OtherNotificationsReportNothing) {
  AddAll();
  calls.clear();
  for (N n : {N::LevelCompleteAnim, N::DieForLOS, N::ReplaySameLevel, N::DataChanged, N::StageSetComplete}) Send(n);
  EXPECT_TRUE(calls.empty());
}

TEST_F(AnalyticsTest, ServicesAreSetUpOnCreationAndTheSocialAppReactivatedOnResume) {
  AddAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"ga init", "fb init", "fb activate"}));
  Frames(1);
  calls.clear();
  scene->SendApplicationPause(true);
  EXPECT_TRUE(calls.empty());
  scene->SendApplicationPause(false);
  // Resuming activates the app without a second "fb init", since the service is already
  // initialized.
  EXPECT_EQ(calls, std::vector<std::string>{"fb activate"});
}

}  // namespace
}  // namespace screenstest
