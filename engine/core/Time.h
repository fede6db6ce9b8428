#pragma once
#include <cstdint>

namespace Eng {

// The game clock. The frame loop writes it; everything else reads it.
struct Time {
  static inline float deltaTime = 0.0f;          // scaled frame time
  static inline float unscaledDeltaTime = 0.0f;  // real frame time
  static inline double time = 0.0;               // scaled seconds since start
  static inline double unscaledTime = 0.0;       // real seconds since start
  static inline double fixedTime = 0.0;          // scaled time of the current fixed step
  static inline float fixedDeltaTime = 0.02f;
  static inline float timeScale = 1.0f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // a long stall counts as this much
  static inline int targetFrameRate = 60;
  static inline int64_t frameCount = 0;
  static inline bool inFixedStep = false;
  // The frame being stepped is caught up at once, never shown: nothing is drawn, sounded or
  // felt for it (Scene::StepUnseen).
  static inline bool unseen = false;

  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = fixedTime = 0.0;
    fixedDeltaTime = 0.02f;
    timeScale = 1.0f;
    targetFrameRate = 60;
    frameCount = 0;
    inFixedStep = false;
    unseen = false;
  }
};

// The screen (window drawable) size in pixels; headless runs keep the phone portrait size.
struct Screen {
  static inline int width = 1080;
  static inline int height = 1920;
  static inline float dpi = 160.0f;
  // Pixels along each edge that the system covers (a notch, rounded corners, the home
  // indicator): what matters stays inside. None on a desktop window; the browser page keeps
  // its canvas clear of them already.
  static inline float safeLeft = 0.0f, safeBottom = 0.0f, safeRight = 0.0f, safeTop = 0.0f;
};

}  // namespace Eng
