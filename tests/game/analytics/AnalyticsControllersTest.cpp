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
void Note(const std::string& s) {
  if (journal) journal->push_back(s);
}

struct Publisher : PublisherAnalytics {
  void TrackProgressionEvent(ProgressionStatus status, const std::string& text, int score) override {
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
  void Init(std::function<void()> done) override {
    Note("fb init");
    ready = true;
    done();
  }
  void ActivateApp() override { Note("fb activate"); }
  void LogAppEvent(const std::string& name, std::optional<float> sum, const EventParameters& params) override {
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
    journal = nullptr;
    ScreensTest::TearDown();
  }
  void AddAll() {
    AddController<AnalyticsController>("Analytics");
    AddController<GameAnalyticsController>("GameAnalytics");
    AddController<FacebookController>("Facebook");
  }
  std::vector<std::string> calls;
};

TEST_F(AnalyticsTest, StartWinAndLossCarryTheLevelNumbersAndTheTruncatedDuration) {
  AddAll();
  progress->game.currentLevel = 2;
  calls.clear();
  Send(N::PlayGame);
  gameData->levelDuration = 41.7f;
  Send(N::LevelComplete);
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
                       "pub Fail Level Fail:3 Level Duration:59 0",
                       "ga Fail Level3",
                       "fb Level Duration fb_level=2",
                       "fb Level Fail Level=2",
                   }));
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
  EXPECT_EQ(calls, std::vector<std::string>{"fb activate"});
}

}  // namespace
}  // namespace screenstest
