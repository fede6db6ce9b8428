#pragma once
// `--level FILE --watch`: a designer edits the file and sees the new board within a second.
// Polled after each frame; a changed file is checked as at start-up and, when sound, the
// level on the board is torn down and built again from it (the intro plays again). A file
// with a fault leaves the board as it was and logs the fault until the next save.
#include <filesystem>
#include <string>

#include "framework/core/ApplicationGame.h"

namespace Vantrel::App {

class LevelWatcher {
 public:
  LevelWatcher(std::string path, ProjectUtility::Engine::Core::ApplicationGame& app);
  // Called after every frame with the game clock; looks at the file a few times a second.
  void Poll(double now);
  int rebuilds() const { return rebuilds_; }

 private:
  std::filesystem::file_time_type Stamp() const;

  std::string path_;
  ProjectUtility::Engine::Core::ApplicationGame& app_;
  std::filesystem::file_time_type stamp_{};
  double nextLook_ = 0.0;
  int rebuilds_ = 0;
};

}  // namespace Vantrel::App
