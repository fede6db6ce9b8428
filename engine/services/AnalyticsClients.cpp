/*
 * Records analytics calls as JSON lines in local files and decides which client answers for each
 * of three services. Each service has one slot: Instance() fills it with the local client when it
 * is empty, and Install() swaps what it holds. The local clients build one JSON object per call
 * and pass it to Append, which finds the path under the data folder and writes the line. Settings
 * are read when a client initialises, and only the presence of keys reaches the file.
 */
#include "engine/services/AnalyticsClients.h"

#include <cstdlib>
#include <set>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

namespace Eng::Analytics {
namespace {

// One line per call. A failed write is reported once per file and otherwise ignored:
// analytics must never get in the way of play.
void Append(const char* file, const Json& line) {
  static std::set<std::string> warned;
  const std::string name = file;
  // The name enters the set only after a failed append, and insert reports true only the first
  // time, so a second failure for the same file logs nothing. The write itself is still tried on
  // each call.
  if (!Storage::AppendLine(Storage::PathFor(name), line.dump()) && warned.insert(name).second) {
    Log::Warning("analytics: cannot write " + name + "; further events are dropped silently");
  }
}

// Json keeps insertion order, so starting here puts "call" first in the line, as in
// {"call":"ActivateApp"}.
Json Call(const char* name) {
  Json j;
  j["call"] = name;
  return j;
}

// Returning a reference to the pointer lets Instance() fill and Install() replace the same slot.
std::unique_ptr<PublisherAnalytics>& PublisherSlot() {
  static std::unique_ptr<PublisherAnalytics> client;
  return client;
}
std::unique_ptr<GameAnalyticsClient>& GameAnalyticsSlot() {
  static std::unique_ptr<GameAnalyticsClient> client;
  return client;
}
std::unique_ptr<SocialAppEvents>& SocialSlot() {
  static std::unique_ptr<SocialAppEvents> client;
  return client;
}

// A variable that is set but empty counts as unset. When neither source has a string, `out` keeps
// its value: with no variable and {"publisherKey": 5} in the file, the key stays empty. `contains`
// must come before `file[key]`, because indexing a const object needs an existing key.
void Pick(std::string& out, const char* env, const Json& file, const char* key) {
  if (const char* v = std::getenv(env); v && *v) {
    out = v;
  } else if (file.is_object() && file.contains(key) && file[key].is_string()) {
    out = file[key].get<std::string>();
  }
}

}  // namespace

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Unknown";
}

// The reference is good only until the next Install(), which destroys the client it points to.
PublisherAnalytics& PublisherAnalytics::Instance() {
  auto& slot = PublisherSlot();
  if (!slot) slot = std::make_unique<LocalPublisherAnalytics>();
  return *slot;
}
void PublisherAnalytics::Install(std::unique_ptr<PublisherAnalytics> client) { PublisherSlot() = std::move(client); }

GameAnalyticsClient& GameAnalyticsClient::Instance() {
  auto& slot = GameAnalyticsSlot();
  if (!slot) slot = std::make_unique<LocalGameAnalytics>();
  return *slot;
}
void GameAnalyticsClient::Install(std::unique_ptr<GameAnalyticsClient> client) { GameAnalyticsSlot() = std::move(client); }

SocialAppEvents& SocialAppEvents::Instance() {
  auto& slot = SocialSlot();
  if (!slot) slot = std::make_unique<LocalSocialAppEvents>();
  return *slot;
}
void SocialAppEvents::Install(std::unique_ptr<SocialAppEvents> client) { SocialSlot() = std::move(client); }

AnalyticsSettings AnalyticsSettings::Load() {
  Json file;
  std::string text;
  const std::string path = Storage::PathFor("analytics/settings.json");
  // A few keys; a file far larger than that is not this settings file.
  const ReadResult read = Storage::ReadFile(path, text, 64 * 1024);
  // A missing file is the normal case and gets no warning. After any failed read `file` stays
  // null, which Pick treats as having no keys.
  if (read.status == ReadStatus::TooLarge || read.status == ReadStatus::Unreadable)
    Log::Warning("analytics: analytics/settings.json cannot be used (" + read.reason + "); ignored");
  if (read) {
    file = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (file.is_discarded() || !file.is_object()) {
      Log::Warning("analytics: analytics/settings.json is not a JSON object; ignored");
      file = Json::object();
    }
  }
  AnalyticsSettings s;
  Pick(s.publisherKey, "VANTREL_PUBLISHER_KEY", file, "publisherKey");
  Pick(s.gameAnalyticsGameKey, "VANTREL_GAMEANALYTICS_GAME_KEY", file, "gameAnalyticsGameKey");
  Pick(s.gameAnalyticsSecretKey, "VANTREL_GAMEANALYTICS_SECRET_KEY", file, "gameAnalyticsSecretKey");
  Pick(s.socialAppId, "VANTREL_SOCIAL_APP_ID", file, "socialAppId");
  Pick(s.socialClientToken, "VANTREL_SOCIAL_CLIENT_TOKEN", file, "socialClientToken");
  return s;
}

void LocalPublisherAnalytics::TrackProgressionEvent(ProgressionStatus status, const std::string& progression,
                                                    int score) {
  Json j = Call("TrackProgressionEvent");
  j["status"] = ToString(status);
  j["progression"] = progression;
  j["score"] = score;
  Append(kFile, j);
}

void LocalGameAnalytics::Initialize() {
  const AnalyticsSettings s = AnalyticsSettings::Load();
  // Set whether or not the keys are there; missing keys only show as "configured": false.
  initialized_ = true;
  Json j = Call("Initialize");
  // Whether keys are there, never what they are.
  j["configured"] = !s.gameAnalyticsGameKey.empty() && !s.gameAnalyticsSecretKey.empty();
  Append(kFile, j);
}

void LocalGameAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
  Json j = Call("NewProgressionEvent");
  j["status"] = ToString(status);
  j["progression"] = progression;
  Append(kFile, j);
}

bool LocalSocialAppEvents::IsInitialized() {
  Json j = Call("IsInitialized");
  j["result"] = initialized_;
  Append(kFile, j);
  return initialized_;
}

void LocalSocialAppEvents::Init(std::function<void()> onInitComplete) {
  const AnalyticsSettings s = AnalyticsSettings::Load();
  Json j = Call("Init");
  j["configured"] = !s.socialAppId.empty();
  Append(kFile, j);
  // Set before the callback runs, so a callback that asks IsInitialized() gets true. The "Init"
  // line is already written by then and precedes whatever the callback logs.
  initialized_ = true;
  if (onInitComplete) onInitComplete();
}

void LocalSocialAppEvents::ActivateApp() { Append(kFile, Call("ActivateApp")); }

void LocalSocialAppEvents::LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                                       const EventParameters& parameters) {
  Json j = Call("LogAppEvent");
  j["eventName"] = eventName;
  // An absent value is written as null, which keeps it apart from a real 0.
  j["valueToSum"] = valueToSum ? Json(*valueToSum) : Json(nullptr);
  // Starting from an object makes an empty parameter list come out as {} rather than null.
  Json params = Json::object();
  // A repeated key keeps its last value: ("a","1"), ("a","2") gives {"a":"2"}.
  for (const auto& [key, value] : parameters) params[key] = value;
  j["parameters"] = params;
  Append(kFile, j);
}

}  // namespace Eng::Analytics
