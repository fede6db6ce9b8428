/*
 * Takes a run from start-up to its exit code: sound is settled first, then a windowed or headless
 * loop steps the scene, and afterwards the sound device is closed and the quit flag cleared. Sound
 * comes first because the headless loop looks for an open device to decide whether to keep real
 * time. RunLimits is asked after a frame whether to go on, and EndRun tells the scene that the
 * loop is over.
 */
#include "engine/platform/Platform.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/RunLimits.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Renderer.h"

namespace Eng {
namespace {
std::atomic<bool> g_quit{false};
}

void Platform::Quit() { g_quit = true; }
bool Platform::quitRequested() { return g_quit; }
void Platform::ClearQuit() { g_quit = false; }

int Platform::Run(Scene& scene, const PlatformOptions& options, FrameCallback perFrame) {
  // A quit asked for before the loop (a signal during start-up) is kept: the run ends at
  // once, through the same way out as any other. Once a run has ended, the request is spent.
  StartAudio(scene, options);
  const int code = options.headless ? RunHeadless(scene, options, perFrame) : RunWindowed(scene, options, perFrame);
  if (auto* audio = scene.FindService<AudioSystem>()) audio->CloseDevice();
  ClearQuit();
  return code;
}

RenderScale RunRenderScale(const PlatformOptions& options) {
  if (options.renderScale > 0.0f) return RenderScale(options.renderScale);
  return RenderScale(options.screenshotPath.empty() ? 0.0f : 1.0f);
}

// The measured time is judged against one frame's share of a second: a target of 30 allows 1/30 s,
// and a target of 0 or less counts as 60.
void FollowFrameTime(RenderScale& scale, Renderer& renderer, double seconds) {
  const int rate = Time::targetFrameRate > 0 ? Time::targetFrameRate : 60;
  if (scale.AddFrame(seconds, 1.0 / rate))
    Log::Info("renderer: the scene at " + std::to_string(static_cast<int>(scale.scale() * 100.0f + 0.5f)) +
              " % of the window's width and height, to hold " + std::to_string(rate) + " frames a second");
  renderer.sceneScale = scale.scale();
}

bool StartAudio(Scene& scene, const PlatformOptions& options) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // A variable that is set but empty counts as not set.
  const bool driverNamed = driver && *driver;
  if (options.headless && !options.audio && !driverNamed) {
    AudioSystem::RunSilent("a headless run opens no sound device unless asked (" + options.audioRequestHint + ")");
    return false;
  }
  return scene.Service<AudioSystem>().OpenDevice();
}

RunLimits::RunLimits(const PlatformOptions& o) : options_(o), start_(Time::time) {}

bool RunLimits::AfterFrame(Scene& scene, int64_t frames) {
  if (screenshotDone_) return false;
  // While the picture is pending the limits are not consulted, so maxFrames = 1 still gets a
  // second frame.
  if (screenshotRequested_) return true;  // the next drawn frame writes it
  // The 1e-9 lets a sum of steps that rounds just short of the limit count as reaching it.
  const bool timeUp = options_.seconds > 0.0 && Time::time - start_ + 1e-9 >= options_.seconds;
  const bool framesUp = options_.maxFrames > 0 && frames >= options_.maxFrames;
  // With no seconds limit the request goes out after the first frame, even when maxFrames is
  // larger.
  if (!options_.screenshotPath.empty() && (timeUp || framesUp || options_.seconds <= 0.0)) {
    screenshotRequested_ = true;
    scene.Service<Renderer>().RequestScreenshot(options_.screenshotPath, [this](bool ok) {
      screenshotDone_ = true;
      screenshotOk_ = ok;
    });
    return true;
  }
  return !(timeUp || framesUp);
}

// A run stopped between the request and its callback also gives 1, since screenshotOk_ starts
// false.
int RunLimits::ExitCode() const { return (screenshotRequested_ && !screenshotOk_) ? 1 : 0; }

void EndRun(Scene& scene, bool alreadyPaused) {
  // Going away counts as going to the background first, which is when the game saves.
  if (!alreadyPaused) scene.SendApplicationPause(true);
  scene.SendApplicationQuit();
}

int RunHeadless(Scene& scene, const PlatformOptions& options, const FrameCallback& perFrame) {
  Screen::width = 1080;
  Screen::height = 1920;
  scene.Service<Renderer>().SetBackend(nullptr);
  RunLimits limits(options);
  int64_t frames = 0;
  constexpr float kStep = 1.0f / 60.0f;
  auto* audio = scene.FindService<AudioSystem>();
  const bool realTime = audio && audio->hasDevice();
  const auto start = std::chrono::steady_clock::now();
  while (!Platform::quitRequested()) {
    scene.Step(kStep);
    ++frames;
    // Each wake-up is measured from the start of the loop, so a late frame is caught up and delays
    // do not accumulate: frame 90 is due at 1.5 s.
    if (realTime)
      std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(frames) * kStep));
    if (perFrame && !perFrame(scene)) break;
    if (!limits.AfterFrame(scene, frames)) break;
  }
  EndRun(scene, false);
  return limits.ExitCode();
}

}  // namespace Eng
