#pragma once
// The three analytics services the game reports to, as the calls their client libraries
// offer. The game talks to whatever client is installed; out of the box that is a local
// stand-in that appends every call, with its arguments, as one JSON line to its own file in
// the data folder's analytics/ folder, so a real library can take its place later without
// the game noticing.
//
// Keys and settings that a real service needs are read from analytics/settings.json in the
// data folder or from environment variables (see AnalyticsSettings), never from the code,
// and never written to a log or to the analytics files.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Eng::Analytics {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus status);

using EventParameters = std::vector<std::pair<std::string, std::string>>;

// The publisher's analytics SDK.
class PublisherAnalytics {
 public:
  virtual ~PublisherAnalytics() = default;
  // The SDK's single instance: the installed client (the local stand-in by default).
  static PublisherAnalytics& Instance();
  // Replaces the client (a real library, or a test double); null puts the stand-in back.
  static void Install(std::unique_ptr<PublisherAnalytics> client);

  virtual void TrackProgressionEvent(ProgressionStatus status, const std::string& progression, int score) = 0;
};

// The game-analytics SDK.
class GameAnalyticsClient {
 public:
  virtual ~GameAnalyticsClient() = default;
  static GameAnalyticsClient& Instance();
  static void Install(std::unique_ptr<GameAnalyticsClient> client);

  // Its keys come from the SDK's own configuration.
  virtual void Initialize() = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
};

// The social network SDK's app-event logger.
class SocialAppEvents {
 public:
  virtual ~SocialAppEvents() = default;
  static SocialAppEvents& Instance();
  static void Install(std::unique_ptr<SocialAppEvents> client);

  virtual bool IsInitialized() = 0;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                           const EventParameters& parameters) = 0;
};

// Keys and settings for the real services. Each value comes from the environment variable
// named beside it, else from the same key in analytics/settings.json in the data folder.
struct AnalyticsSettings {
  std::string publisherKey;        // VANTREL_PUBLISHER_KEY        / "publisherKey"
  std::string gameAnalyticsGameKey;    // VANTREL_GAMEANALYTICS_GAME_KEY   / "gameAnalyticsGameKey"
  std::string gameAnalyticsSecretKey;  // VANTREL_GAMEANALYTICS_SECRET_KEY / "gameAnalyticsSecretKey"
  std::string socialAppId;         // VANTREL_SOCIAL_APP_ID        / "socialAppId"
  std::string socialClientToken;   // VANTREL_SOCIAL_CLIENT_TOKEN  / "socialClientToken"

  static AnalyticsSettings Load();
};

// The stand-ins, usable directly (tests) or through Instance().
class LocalPublisherAnalytics : public PublisherAnalytics {
 public:
  void TrackProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override;
  static constexpr const char* kFile = "analytics/publisher.jsonl";
};

class LocalGameAnalytics : public GameAnalyticsClient {
 public:
  void Initialize() override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  bool initialized() const { return initialized_; }
  static constexpr const char* kFile = "analytics/gameanalytics.jsonl";

 private:
  bool initialized_ = false;
};

class LocalSocialAppEvents : public SocialAppEvents {
 public:
  bool IsInitialized() override;
  // The stand-in has nothing to wait for: it is ready at once and calls back at once.
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                   const EventParameters& parameters) override;
  static constexpr const char* kFile = "analytics/social.jsonl";

 private:
  bool initialized_ = false;
};

}  // namespace Eng::Analytics
