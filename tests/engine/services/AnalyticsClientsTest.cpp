/*
 * Drives the local analytics clients and reads back the JSON lines they write into a data folder
 * private to the running test. The fixture points Storage at that folder before the test body,
 * which calls a client and then parses the client's file, one object per line. Installed clients,
 * key variables and the data folder are process-wide state, so every test has to begin from the
 * fixture's setup and end in its teardown. Other tests cover how settings are loaded, that keys
 * stay out of the output, and how Install swaps a client.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsClients.h"
#include "engine/storage/Storage.h"

using namespace Eng;
using namespace Eng::Analytics;
namespace fs = std::filesystem;

namespace {

class AnalyticsClientsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // files.
    dir = fs::temp_directory_path() / ("vantrel-analytics-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The tests check exact line counts, so files left in a folder of the same name would break
    // them.
    fs::remove_all(dir);
    Storage::SetDataFolder(dir.string());
    Log::SetQuiet(true);
  }
  void TearDown() override {
    ::unsetenv("VANTREL_GAMEANALYTICS_GAME_KEY");
    ::unsetenv("VANTREL_GAMEANALYTICS_SECRET_KEY");
    // A client installed by a test may point into that test's body, which has already ended here,
    // so it must not stay installed.
    PublisherAnalytics::Install(nullptr);
    GameAnalyticsClient::Install(nullptr);
    SocialAppEvents::Install(nullptr);
    Log::SetQuiet(false);
    fs::remove_all(dir);
  }

  // Gives the text unparsed, for checks on key order and searches for leaked keys. A file that
  // cannot be opened gives an empty list.
  std::vector<std::string> RawLines(const char* file) {
    std::ifstream in(Storage::PathFor(file));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Parses each line by itself, so an object spread over two lines would not get through.
  std::vector<Json> Lines(const char* file) {
    std::vector<Json> out;
    for (const auto& line : RawLines(file)) out.push_back(Json::parse(line));
    return out;
  }
  fs::path dir;
};

TEST_F(AnalyticsClientsTest, PublisherWritesOneLinePerCallWithItsArguments) {
  PublisherAnalytics& sdk = PublisherAnalytics::Instance();
  sdk.TrackProgressionEvent(ProgressionStatus::Start, "Level Start:1", 0);
  sdk.TrackProgressionEvent(ProgressionStatus::Complete, "Level Complete:3 Level Duration:41", 0);
  sdk.TrackProgressionEvent(ProgressionStatus::Fail, "Level Fail:2 Level Duration:59", 7);

  const auto lines = Lines(LocalPublisherAnalytics::kFile);
  // A fatal assertion, because indexing a shorter vector below would be undefined behaviour.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Json::parse(R"({"call":"TrackProgressionEvent","status":"Start","progression":"Level Start:1","score":0})"));
  EXPECT_EQ(lines[1]["status"], "Complete");
  EXPECT_EQ(lines[1]["progression"], "Level Complete:3 Level Duration:41");
  EXPECT_EQ(lines[2]["status"], "Fail");
  EXPECT_EQ(lines[2]["score"], 7);
}

TEST_F(AnalyticsClientsTest, GameAnalyticsRecordsInitialisationAndProgression) {
  GameAnalyticsClient& sdk = GameAnalyticsClient::Instance();
  sdk.Initialize();
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Level1");
  sdk.NewProgressionEvent(ProgressionStatus::Fail, "Level1");

  const auto lines = Lines(LocalGameAnalytics::kFile);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["call"], "Initialize");
  // The test provides no settings file and no key variable, so the client records itself as
  // unconfigured, yet the later events are still written.
  EXPECT_EQ(lines[0]["configured"], false);
  EXPECT_EQ(lines[1], Json::parse(R"({"call":"NewProgressionEvent","status":"Start","progression":"Level1"})"));
  EXPECT_EQ(lines[2]["status"], "Fail");
}

TEST_F(AnalyticsClientsTest, SocialInitialisesOnceThenLogsEventsWithTextParameters) {
  SocialAppEvents& sdk = SocialAppEvents::Instance();
  int activations = 0;
  // The first start activates from the Init callback, a later one directly. Init has to run its
  // callback for the count of 1 and for ActivateApp to follow it in the file.
  if (sdk.IsInitialized()) sdk.ActivateApp();
  else sdk.Init([&] { ++activations; sdk.ActivateApp(); });
  if (sdk.IsInitialized()) sdk.ActivateApp();
  sdk.LogAppEvent("Level Duration", std::nullopt, {{"fb_level", "0"}});
  sdk.LogAppEvent("Level Complete", std::nullopt, {{"Level", "0"}, {"extra", "x y"}});

  EXPECT_EQ(activations, 1);
  const auto lines = Lines(LocalSocialAppEvents::kFile);
  std::vector<std::string> calls;
  for (const auto& l : lines) calls.push_back(l["call"].get<std::string>());
  EXPECT_EQ(calls, (std::vector<std::string>{"IsInitialized", "Init", "ActivateApp", "IsInitialized", "ActivateApp",
                                             "LogAppEvent", "LogAppEvent"}));
  EXPECT_EQ(lines[0]["result"], false);
  EXPECT_EQ(lines[3]["result"], true);
  // An absent value is written as an explicit null, not left out.
  EXPECT_EQ(lines[5], Json::parse(R"({"call":"LogAppEvent","eventName":"Level Duration","valueToSum":null,"parameters":{"fb_level":"0"}})"));
  // Parameters keep the order they were given in.
  EXPECT_EQ(RawLines(LocalSocialAppEvents::kFile)[6],
            R"({"call":"LogAppEvent","eventName":"Level Complete","valueToSum":null,"parameters":{"Level":"0","extra":"x y"}})");
}

// The game key comes from the environment and the secret from the settings file, so one Load has
// to merge both sources.
TEST_F(AnalyticsClientsTest, KeysFromTheEnvironmentOrSettingsFileAreNeverWritten) {
  const std::string gameKey = "gk-0123456789";
  const std::string secret = "sk-abcdefghij";
  ASSERT_TRUE(Storage::WriteTextAtomic(Storage::PathFor("analytics/settings.json"),
                                       R"({"gameAnalyticsSecretKey":")" + secret + R"(","socialAppId":"app-42"})"));
  ::setenv("VANTREL_GAMEANALYTICS_GAME_KEY", gameKey.c_str(), 1);

  std::vector<std::string> logged;
  const int listener = Log::AddListener([&](Log::Level, const std::string& line) { logged.push_back(line); });
  const AnalyticsSettings s = AnalyticsSettings::Load();
  EXPECT_EQ(s.gameAnalyticsGameKey, gameKey);
  EXPECT_EQ(s.gameAnalyticsSecretKey, secret);
  EXPECT_EQ(s.socialAppId, "app-42");

  // Built directly instead of taken from Instance(), so both start fresh after the settings are in
  // place.
  LocalGameAnalytics ga;
  ga.Initialize();
  LocalSocialAppEvents social;
  // A null callback is allowed, and Init still writes its line.
  social.Init(nullptr);
  // The listener holds a reference to a local vector, so it has to go before the test returns.
  Log::RemoveListener(listener);

  // Configured being true shows that the keys were found. Without this the searches below could
  // pass simply because nothing was loaded.
  EXPECT_EQ(Lines(LocalGameAnalytics::kFile)[0]["configured"], true);
  EXPECT_EQ(Lines(LocalSocialAppEvents::kFile)[0]["configured"], true);
  for (const char* file : {LocalGameAnalytics::kFile, LocalSocialAppEvents::kFile})
    for (const auto& line : RawLines(file)) {
      // Searching the raw line finds a key under whatever field name it might be written.
      EXPECT_EQ(line.find(gameKey), std::string::npos) << line;
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
      EXPECT_EQ(line.find("app-42"), std::string::npos) << line;
    }
  for (const auto& line : logged) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Text that does not parse must leave the secret empty and must not make Load throw.
TEST_F(AnalyticsClientsTest, ABrokenSettingsFileIsIgnored) {
  ASSERT_TRUE(Storage::WriteTextAtomic(Storage::PathFor("analytics/settings.json"), "{not json"));
  const AnalyticsSettings s = AnalyticsSettings::Load();
  EXPECT_TRUE(s.gameAnalyticsSecretKey.empty());
}

// Keeps only the progression text. Install takes ownership of the client, so the list lives in the
// test and is reached through a pointer that must outlive every call.
struct RecordingPublisher : PublisherAnalytics {
  std::vector<std::string>* seen;
  explicit RecordingPublisher(std::vector<std::string>* s) : seen(s) {}
  void TrackProgressionEvent(ProgressionStatus, const std::string& progression, int) override {
    seen->push_back(progression);
  }
};

TEST_F(AnalyticsClientsTest, AnInstalledClientReplacesTheStandIn) {
  std::vector<std::string> seen;
  PublisherAnalytics::Install(std::make_unique<RecordingPublisher>(&seen));
  PublisherAnalytics::Instance().TrackProgressionEvent(ProgressionStatus::Start, "Level Start:4", 0);
  EXPECT_EQ(seen, std::vector<std::string>{"Level Start:4"});
  // No file means that the local client did not receive the call as well.
  EXPECT_FALSE(Storage::Exists(Storage::PathFor(LocalPublisherAnalytics::kFile)));
}

}  // namespace
