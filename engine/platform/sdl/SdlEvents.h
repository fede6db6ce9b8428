#pragma once
// Turns SDL events into the engine's pointers, keys and wheel, and into the application's
// pause, resume and quit. Kept apart from the window so it can be driven with made-up
// events.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/platform/InputSink.h"

namespace Eng {

// The engine's name of a key: SDL's name lower-cased, with "minus", "equals" and "plus"
// for those keys; empty for keys without a name.
std::string KeyNameOf(SDL_Keycode key);

class SdlEventTranslator {
 public:
  enum class Pause { Unchanged, Paused, Resumed };
  struct Result {
    bool quit = false;
    bool resized = false;
    Pause pause = Pause::Unchanged;
  };

  // Window size in points and drawable size in pixels (they differ on high-DPI screens).
  void SetMetrics(int windowW, int windowH, int drawableW, int drawableH);
  Result Translate(const SDL_Event& e, InputSink& sink);

  bool paused() const { return minimized_ || !focused_; }
  bool minimized() const { return minimized_; }

 private:
  Vec2 MousePixels(int x, int y) const;
  int FingerId(SDL_FingerID finger, bool assign);
  Pause UpdatePause(bool wasPaused) const;

  int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
  bool mouseDown_ = false;
  bool minimized_ = false;
  bool focused_ = true;
  std::unordered_map<SDL_FingerID, int> fingers_;  // SDL finger -> 1 + index
  Vec2 lastMouse_{0.0f};
};

}  // namespace Eng
