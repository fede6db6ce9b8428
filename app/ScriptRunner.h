#pragma once
// Plays a script against the running game (docs/script.md): waits, taps, notifications
// sent by name, and expectations on the bus and the log.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BusRecorder.h"
#include "engine/core/Scene.h"
#include "framework/core/ApplicationGame.h"

namespace Vantrel::App {

class ScriptRunner {
 public:
  struct Command {
    int line = 0;
    std::string op;  // wait, frames, press, release, tapcell-press, send, expect, expect-log, screenshot
    float number = 0.0f;
    int64_t frames = 0;  // for frames
    Eng::Vec2 point{0.0f};
    Eng::Vec2i cell{0};
    std::string text;
    float within = 0.0f;
  };

  // False, with `error` naming the file and line, for a line it cannot read.
  static bool Parse(const std::string& source, const std::string& file, std::vector<Command>& out,
                    std::string& error);
  static bool Load(const std::string& path, std::vector<Command>& out, std::string& error);

  // Appends its own recorder to the root's controller list and listens to the log.
  // Longest script file read.
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  ScriptRunner(std::string file, std::vector<Command> commands, ProjectUtility::Engine::Core::ApplicationGame& app);
  // A scene without an application root (a demonstration): taps, waits, log expectations
  // and screenshots work; `send` and `expect` need a bus (see UsesBus).
  ScriptRunner(std::string file, std::vector<Command> commands, Eng::Scene& scene);
  // The first command that needs the application root's bus, or none.
  static const Command* UsesBus(const std::vector<Command>& commands);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // After each frame; false when the script has ended (finished or failed).
  bool AfterFrame(Eng::Scene& scene);
  bool failed() const { return failed_; }
  bool finished() const { return done_; }
  // The line of the command being played (0 once none is left).
  int LineInProgress() const { return next_ < commands_.size() ? commands_[next_].line : 0; }
  const std::string& failure() const { return failure_; }
  int ExitCode() const { return failed_ ? 1 : 0; }
  // Notifications and log lines held for the expectations still to come.
  size_t KeptForExpectations() const { return pending_->bus.size() + pending_->log.size(); }

 private:
  // True when the command is complete and the next may run in the same frame.
  bool Run(Eng::Scene& scene, const Command& c);
  void Fail(const Command& c, const std::string& message);

  // What the remaining expectations can still use, and nothing more, so that a long run
  // does not pile up every notification and log line. Each expectation takes the oldest
  // unused match, so for a notification wanted by k expectations still to come only the
  // first k unused ones are ever read; a log line is kept while some text still to be
  // expected matches it and has fewer than its k lines kept.
  using Notification = ProjectUtility::Engine::Editable::NotificationRelated::Notification;
  struct Pending {
    std::map<Notification, int> busWanted;
    std::map<std::string, int> logWanted;
    std::deque<Notification> bus;
    std::deque<std::string> log;
    void OnBus(Notification n);
    void OnLog(const std::string& line);
    // Takes the oldest match and counts the expectation as met; false when none is kept.
    bool TakeBus(Notification n);
    bool TakeLog(const std::string& text);
  };

  std::string file_;
  std::vector<Command> commands_;
  size_t next_ = 0;
  ProjectUtility::Engine::Core::ApplicationGame* app_ = nullptr;
  int logListener_ = -1;
  // Shared with the recorder and the log listener, which may outlive the runner.
  std::shared_ptr<Pending> pending_;
  // The command in progress.
  bool started_ = false;
  double deadline_ = 0.0;
  int64_t framesLeft_ = 0;
  std::shared_ptr<int> screenshotState_;  // 0 pending, 1 written, -1 failed
  bool done_ = false, failed_ = false;
  std::string failure_;
};

}  // namespace Vantrel::App
