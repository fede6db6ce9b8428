#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RunLimits.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/render/GlesRenderBackend.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Renderer.h"

namespace Eng {
namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void PortraitSize(const PlatformOptions& o, int& w, int& h) {
  if (o.windowWidth > 0 && o.windowHeight > 0) {
    w = o.windowWidth;
    h = o.windowHeight;
    return;
  }
  SDL_Rect usable{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  h = std::max(320, static_cast<int>(static_cast<float>(usable.h) * 0.9f));
  w = h * 9 / 16;
  if (w > usable.w) {
    w = usable.w;
    h = w * 16 / 9;
  }
}

void UpdateMetrics(SDL_Window* window, SdlEventTranslator& events) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  if (dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  Screen::width = std::max(1, dw);
  Screen::height = std::max(1, dh);
  float ddpi = 0.0f;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
    Screen::dpi = ddpi * static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
  events.SetMetrics(ww, wh, dw, dh);
}

// With no screen to show on, SDL falls back to drivers that draw into memory: the window
// would exist nowhere and the game would seem to hang. Unless someone chose such a driver
// on purpose (SDL_VIDEODRIVER), that is no display, and the player is told what to do.
void SayNoDisplay(const std::string& why) {
  Log::Error("no display found (" + why +
             "). Run on a desktop session, under a virtual screen (xvfb-run -a vantrel), or without a window: vantrel --headless (see --help)");
}

// On a Linux desktop a display is named in the environment; without one, asking SDL only
// adds the display libraries' own complaints before the same answer.
bool DisplayNamed() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SayNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
  }
#endif
  return true;
}

bool DisplayFound() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (name != "offscreen" && name != "dummy" && !name.empty()) return true;
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen && !name.empty() && name == chosen) return true;
  SayNoDisplay("nothing to open a window on" + (name.empty() ? std::string() : ": SDL fell back to its '" + name + "' driver"));
  return false;
}

}  // namespace

int RunWindowed(Scene& scene, const PlatformOptions& options, const FrameCallback& perFrame) {
  // Touches must not also arrive as mouse clicks, nor clicks as touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (!DisplayNamed()) return 1;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("platform: no video (") + SDL_GetError() + "); run with --headless");
    return 1;
  }
  Window win;
  if (!DisplayFound()) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Multisampling is done offscreen (resolved by a blit), so the window itself needs none
  // and its pixels can be read back for screenshots.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  int w = 0, h = 0;
  PortraitSize(options, w, h);
  win.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win.window) {
    Log::Error(std::string("platform: cannot open a window (") + SDL_GetError() + ")");
    return 1;
  }
  win.context = SDL_GL_CreateContext(win.window);
  if (!win.context) {
    Log::Error(std::string("platform: no OpenGL ES 3.0 context (") + SDL_GetError() + ")");
    return 1;
  }
  SDL_GL_MakeCurrent(win.window, win.context);
  const bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);

  Renderer& renderer = scene.Service<Renderer>();
  auto backend = CreateGlesRenderBackend({options.msaaSamples, options.shadowMapSize});
  if (!backend) {
    Log::Error("platform: the renderer cannot start on this context");
    return 1;
  }
  renderer.SetBackend(std::move(backend));
  RenderScale scale = RunRenderScale(options);
  renderer.sceneScale = scale.scale();

  SdlEventTranslator events;
  UpdateMetrics(win.window, events);
  Input& input = scene.Service<Input>();
  InputServiceSink sink(input);
  RunLimits limits(options);
  Log::Info("platform: window " + std::to_string(Screen::width) + "x" + std::to_string(Screen::height) + " pixels" +
            (vsync ? ", vsync" : ""));

  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  int64_t frames = 0;
  bool paused = false;
  bool quit = false;
  while (!quit && !Platform::quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const auto r = events.Translate(e, sink);
      if (r.resized) UpdateMetrics(win.window, events);
      if (r.pause == SdlEventTranslator::Pause::Paused && !paused) {
        paused = true;
        scene.SendApplicationPause(true);
        if (auto* audio = scene.FindService<AudioSystem>()) audio->SetPaused(true);
      } else if (r.pause == SdlEventTranslator::Pause::Resumed && paused) {
        paused = false;
        scene.SendApplicationPause(false);
        if (auto* audio = scene.FindService<AudioSystem>()) audio->SetPaused(false);
      }
      if (r.quit) quit = true;
    }
    if (quit) break;

    const uint64_t now = SDL_GetPerformanceCounter();
    double delta = static_cast<double>(now - last) / freq;
    last = now;
    if (events.minimized()) {
      // Nothing to draw into; idle until the window comes back.
      SDL_Delay(50);
      continue;
    }
    // The first frame's time is the start-up's, not a frame's.
    if (frames > 0) FollowFrameTime(scale, renderer, delta);
    scene.Step(static_cast<float>(delta));
    ++frames;
    // Before the first frame is shown, the backend does its one-off work: the common
    // programs get their first draw, and whatever the scene holds by now is uploaded and
    // shadowed, so a later frame does not stall on it.
    if (frames == 1) renderer.Prepare();
    SDL_GL_SwapWindow(win.window);
    if (perFrame && !perFrame(scene)) break;
    if (!limits.AfterFrame(scene, frames)) break;

    // Without vsync (or with a display faster than the target), hold the target frame rate.
    if (Time::targetFrameRate > 0) {
      const double budget = 1.0 / Time::targetFrameRate;
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      if (spent + 0.002 < budget) SDL_Delay(static_cast<Uint32>((budget - spent - 0.001) * 1000.0));
      while ((spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq) < budget) {
      }
    }
  }
  EndRun(scene, paused);
  renderer.SetBackend(nullptr);  // the GL objects go before the context does
  return limits.ExitCode();
}

}  // namespace Eng
