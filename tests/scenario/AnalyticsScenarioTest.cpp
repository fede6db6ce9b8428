// The analytics of a real game: what the three services' files hold after the player
// leaves a level in the middle of its death sequence.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/UiSystem.h"
#include "PiecesScenarioFixture.h"

namespace piecesscenario {
namespace {

// Plays a level by taps, loses it, retries half a second into the death sequence, and compares
// what each analytics service wrote to its file. Calls rereads a file from disk each time, so it
// is used once play is over. The lists are compared whole, so a missing, extra or reordered record
// fails too.
class AnalyticsScenario : public PiecesScenarioBase {
 protected:
  std::vector<nlohmann::json> Calls(const std::string& service) {
    std::vector<nlohmann::json> out;
    std::ifstream in(game->dataFolder() + "/analytics/" + service + ".jsonl");
    for (std::string line; std::getline(in, line);) {
      // With exceptions off, a blank or broken line parses to a discarded value and is skipped
      // below.
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) out.push_back(j);
    }
    return out;
  }
};

TEST_F(AnalyticsScenario, ARetryDuringTheDeathSequenceReportsTheLossToEveryService) {
  Start("guard");
  TapCell(4, 0);
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::DieForLOS); }, 4.0f));
  // Read at the catch, before the retry: the Fail record must carry this duration.
  const float caught = game->gameData().levelDuration;
  game->Seconds(0.5f);
  TapWidget("RetryButton");
  ASSERT_TRUE(game->Saw(Notification::ReplaySameLevel));
  ASSERT_TRUE(game->RunUntil([&] { return game->Saw(Notification::LevelStartCamComplete); }, 6.0f));
  // Gives a GameOver left over from the abandoned sequence time to show itself.
  game->Seconds(3.0f);
  EXPECT_FALSE(game->Saw(Notification::GameOver)) << "the death sequence went with the level";
  // The retry plays at once: the new attempt's start follows the loss.

  std::vector<std::string> publisher;
  // The filter comes first because indexing a const record by a missing key is undefined.
  for (const auto& j : Calls("publisher"))
    if (j.value("call", "") == "TrackProgressionEvent")
      publisher.push_back(j["status"].get<std::string>() + " " + j["progression"].get<std::string>());
  // The cast drops the fraction: 2.9 seconds is expected as "Level Duration:2".
  EXPECT_EQ(publisher, (std::vector<std::string>{
                           "Start Level Start:1",
                           "Fail Level Fail:1 Level Duration:" + std::to_string(static_cast<int>(caught)),
                           "Start Level Start:1",
                       }));
  std::vector<std::string> progression;
  for (const auto& j : Calls("gameanalytics"))
    if (j.contains("status")) progression.push_back(j["status"].get<std::string>() + " " + j["progression"].get<std::string>());
  EXPECT_EQ(progression, (std::vector<std::string>{"Start Level1", "Fail Level1", "Start Level1"}));
  std::vector<std::string> social;
  for (const auto& j : Calls("social"))
    if (j.value("call", "") == "LogAppEvent") social.push_back(j["eventName"].get<std::string>());
  EXPECT_EQ(social, (std::vector<std::string>{"Level Start", "Level Duration", "Level Fail", "Level Start"}));
}

}  // namespace
}  // namespace piecesscenario
