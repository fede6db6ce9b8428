#pragma once
// The frame loop. app/main.cpp builds the scene and calls Platform::Run, which runs either
// the platform's loop (an SDL window with a GLES 3.0 context, real time, vsync and the target
// frame rate; in a browser the page's canvas with WebGL 2) or the headless one (no window,
// the null renderer, fixed 1/60 s frames).
#include <cstdint>
#include <functional>
#include <string>

namespace Eng {

class Scene;
class Renderer;
class RenderScale;

struct PlatformOptions {
  bool headless = false;
  // Window size in screen points; 0 x 0 fits a 9:16 portrait window to the display.
  int windowWidth = 0, windowHeight = 0;
  std::string title = "Vantrel";
  bool vsync = true;
  int msaaSamples = 4;      // falls back to none where the context cannot
  int shadowMapSize = 2048;
  // The share of the window's width and height the 3D scene is drawn at (the interface is
  // always at the full size): 0 lets the game choose from its measured frame times so that
  // it holds the target frame rate (Time::targetFrameRate; 60 when that is 0); a value in
  // [0.25, 1] fixes it. A run that writes a screenshot draws at 1 unless one is fixed, so
  // that its picture does not depend on how fast the machine was.
  float renderScale = 0.0f;
  // Stop after this many seconds of game time (0: run until the window closes or Quit).
  double seconds = 0.0;
  int64_t maxFrames = 0;  // 0: no limit
  // A PNG of the frame after `seconds` (after the first frame when 0); the run then ends.
  std::string screenshotPath;
  // Sound: a window run always tries the audio device. A headless run stays silent unless
  // `audio` is set or SDL_AUDIODRIVER names a driver; with a device open it then keeps to
  // real time (still 1/60 s steps), so that what is heard matches what is played.
  bool audio = false;
  // How the user asks for sound in a headless run, named in the line that says it is silent.
  std::string audioRequestHint = "set SDL_AUDIODRIVER";
};

// Called after every frame; return false to end the loop.
using FrameCallback = std::function<bool(Scene&)>;

class Platform {
 public:
  // Runs until the window closes, Quit() is called, the callback says stop, or the
  // seconds/frames limit is reached. At the end the scene hears that the application goes
  // to the background and quits (the game saves there). Returns the process exit code:
  // 0, or 1 when the window or context cannot be made or a requested screenshot failed.
  static int Run(Scene& scene, const PlatformOptions& options, FrameCallback perFrame = {});
  static void Quit();
  static bool quitRequested();
  static void ClearQuit();
};

int RunHeadless(Scene& scene, const PlatformOptions& options, const FrameCallback& perFrame);
// The render scale a windowed run starts with (see PlatformOptions::renderScale).
RenderScale RunRenderScale(const PlatformOptions& options);
// After a frame of `seconds`: `scale` judges it against the target frame rate, and the
// renderer draws the next frame at the scale it holds.
void FollowFrameTime(RenderScale& scale, Renderer& renderer, double seconds);
// Opens the sound device when the run is to be heard (see PlatformOptions::audio); true
// when a device is open.
bool StartAudio(Scene& scene, const PlatformOptions& options);
// The platform's own loop: an SDL window on the desktop, the page's canvas in a browser
// (where it never returns: the page's animation frames drive the scene from then on).
int RunWindowed(Scene& scene, const PlatformOptions& options, const FrameCallback& perFrame);

}  // namespace Eng
