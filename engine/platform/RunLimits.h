#pragma once
// When a run ends: after a number of seconds or frames, or once the screenshot asked for
// has been written. Shared by the desktop and headless loops.
#include <cstdint>

#include "engine/platform/Platform.h"

namespace Eng {

class RunLimits {
 public:
  explicit RunLimits(const PlatformOptions& options);
  // After each frame; false when the loop should end.
  bool AfterFrame(Scene& scene, int64_t frames);
  int ExitCode() const;

 private:
  PlatformOptions options_;
  double start_;
  bool screenshotRequested_ = false;
  bool screenshotDone_ = false;
  bool screenshotOk_ = false;
};

void EndRun(Scene& scene, bool alreadyPaused);

}  // namespace Eng
