#pragma once
// Plays a script against the running game (docs/script.md): waits, taps, notifications
// sent by name, and expectations on the bus and the log.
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
  ScriptRunner(std::string file, std::vector<Command> commands, ProjectUtility::Engine::Core::ApplicationGame& app);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // After each frame; false when the script has ended (finished or failed).
  bool AfterFrame(Eng::Scene& scene);
  bool failed() const { return failed_; }
  bool finished() const { return done_; }
  const std::string& failure() const { return failure_; }
  int ExitCode() const { return failed_ ? 1 : 0; }

 private:
  // True when the command is complete and the next may run in the same frame.
  bool Run(Eng::Scene& scene, const Command& c);
  void Fail(const Command& c, const std::string& message);

  std::string file_;
  std::vector<Command> commands_;
  size_t next_ = 0;
  ProjectUtility::Engine::Core::ApplicationGame& app_;
  BusRecorder* recorder_ = nullptr;
  Eng::Ref<BusRecorder> recorderRef_;
  int logListener_ = -1;
  std::shared_ptr<std::vector<std::string>> logLines_;
  // Which notifications and log lines an expectation has already used: each meets one.
  std::vector<bool> busUsed_, logUsed_;
  // The command in progress.
  bool started_ = false;
  double deadline_ = 0.0;
  int64_t framesLeft_ = 0;
  std::shared_ptr<int> screenshotState_;  // 0 pending, 1 written, -1 failed
  bool done_ = false, failed_ = false;
  std::string failure_;
};

}  // namespace Vantrel::App
