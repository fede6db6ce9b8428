#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/BusRecorder.h"
#include "app/CommandLine.h"
#include "app/GameContent.h"
#include "app/LevelCheck.h"
#include "app/LevelWatcher.h"
#include "app/MainScene.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/FPSDisplay.h"
#include "engine/ui/Font.h"
#include "game/flow/FileIO.h"

namespace {

// Asked to quit from outside: the loop ends at the frame's end and the game goes to the
// background first (saving), exactly as when the window closes. A second request means the
// first one is not being heard: the process ends at once (the save on disk is whole at any
// moment, so nothing is lost that was saved).
extern "C" void OnQuitSignal(int sig) {
  if (Eng::Platform::quitRequested()) ::_exit(128 + sig);
  Eng::Platform::Quit();
}

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting on standard input returns, and can see the request.
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

// Opens the file for appending and writes the run's first line, so that a file that takes
// no data (a full disk, /dev/full) is found now rather than never.
bool LogFileWritable(const std::string& path, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  const bool ok = std::fprintf(f, "vantrel %s: log opened\n", VANTREL_VERSION) >= 0 && std::fflush(f) == 0;
  if (!ok) why = std::strerror(errno);
  return std::fclose(f) == 0 && ok;
}

// Whether `path` names one of the files of the save in the data folder (the save, its lock,
// its temporary files, the copies kept aside), by its name, through a link, or as another
// name of the same file.
bool IsSaveFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(Eng::Storage::DataFolder(), ec);
  const std::string prefix = Vantrel::Scripts::DataRelated::FileIO::kFileName;
  fs::path p = fs::absolute(path, ec);
  for (int links = 0; links < 16; ++links) {
    const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (parent == folder && p.filename().string().rfind(prefix, 0) == 0) return true;
    if (!fs::is_symlink(p, ec)) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  struct stat log {}, file {};
  if (::stat(path.c_str(), &log) != 0) return false;
  for (const std::string name : {prefix, std::string(Vantrel::Scripts::DataRelated::FileIO::kLockName)})
    if (::stat(Eng::Storage::PathFor(name).c_str(), &file) == 0 && file.st_dev == log.st_dev && file.st_ino == log.st_ino)
      return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Vantrel::App;
  // First of all: a quit request that comes during start-up still ends the run through the
  // frame loop's way out, which saves, instead of killing the process mid-way.
  CatchQuitSignals();
  CommandLine cl;
  std::string error;
  if (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl, error) == ParseResult::Error) {
    std::fprintf(stderr, "vantrel: %s\n", Eng::Log::Printable(error).c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(HelpText(KnownScenes()).c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("vantrel %s\n", VANTREL_VERSION);
    return 0;
  }
  const SceneEntry* entry = FindScene(cl.scene);
  if (!entry) {
    std::fprintf(stderr, "vantrel: unknown scene '%s' (see --help)\n", cl.scene.c_str());
    return 2;
  }
  // A windowed run keeps its terminal for what needs the player's eye; the log file and
  // headless runs (whose output is their record) keep every line.
  if (!cl.headless && !cl.verbose) Eng::Log::SetTerminalLevel(Eng::Log::Level::Warning);
  if (!cl.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cl.dataDir, ec);
    if (ec || !std::filesystem::is_directory(cl.dataDir, ec)) {
      std::fprintf(stderr, "vantrel: cannot use the data folder %s: %s\n", cl.dataDir.c_str(),
                   ec ? ec.message().c_str() : "it is not a folder");
      return 2;
    }
    Eng::Storage::SetDataFolder(cl.dataDir);
  }
  if (!cl.logFile.empty()) {
    // Log lines appended to the save would make it unreadable on the next start.
    if (IsSaveFile(cl.logFile)) {
      std::fprintf(stderr, "vantrel: the log file %s would be the save, its lock or one of its temporary files\n",
                   cl.logFile.c_str());
      return 2;
    }
    std::string why;
    if (!LogFileWritable(cl.logFile, why) || !Eng::Log::CopyToFile(cl.logFile)) {
      std::fprintf(stderr, "vantrel: cannot write the log file %s: %s\n", cl.logFile.c_str(), why.c_str());
      return 2;
    }
  }
  // Which content a run plays: an installed copy's own, or a checkout's.
  Eng::Log::Info("content: " + ContentFolder());
  // Headless runs replay identically unless told otherwise.
  Eng::Random::Seed(cl.seed ? *cl.seed : (cl.headless ? 1u : std::random_device{}()));

  std::vector<ScriptRunner::Command> commands;
  if (!cl.script.empty() && !ScriptRunner::Load(cl.script, commands, error)) {
    std::fprintf(stderr, "vantrel: %s\n", Eng::Log::Printable(error).c_str());
    return 2;
  }

  // Every level this run can reach is checked before anything starts: a broken one is named
  // (file, line, fault) and the game refuses to start rather than fail in the middle of play.
  // A watched file may be mended while the game runs.
  if (cl.scene == "main") {
    const std::vector<std::string> faults =
        cl.level.empty() ? LevelCheck::CheckContent(DefaultContentFile()) : LevelCheck::CheckLevel(cl.level);
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", Eng::Log::Printable(f).c_str());
    if (!faults.empty() && !cl.watch) {
      std::fprintf(stderr, "vantrel: not starting: %zu fault%s in the levels\n", faults.size(),
                   faults.size() == 1 ? "" : "s");
      return 1;
    }
  }

  // The fonts come from the same content as the levels (an installed game's, the page's).
  Eng::Font::contentFolder = ContentFolder();
  Eng::Time::Reset();
  Eng::Scene scene;
  MainSceneConfig config;
  config.levelFile = cl.level;
  MainScene main;
  if (!entry->build(scene, config, main, error)) {
    Eng::Log::Error(error);
    return 1;
  }
  // A demonstration has no application root: nothing to trace, and a script may tap, wait,
  // watch the log and take screenshots, but not send or expect notifications.
  if (!main.app)
    if (const ScriptRunner::Command* c = ScriptRunner::UsesBus(commands)) {
      std::fprintf(stderr, "vantrel: %s:%d: '%s' needs the main scene's notifications; --scene %s has none\n",
                   cl.script.c_str(), c->line, c->op.c_str(), cl.scene.c_str());
      return 2;
    }
  if (cl.headless && main.app) {
    // Headless runs print what happened: every notification, in the order it was sent.
    auto& trace = scene.CreateObject("BusTrace").AddComponent<BusRecorder>();
    trace.logLines = true;
    trace.keep = false;  // printed, not kept: a long headless run stays small
    main.app->controllers.insert(main.app->controllers.begin(), &trace);
  }
  std::unique_ptr<ScriptRunner> script;
  if (!cl.script.empty())
    script = main.app ? std::make_unique<ScriptRunner>(cl.script, std::move(commands), *main.app)
                      : std::make_unique<ScriptRunner>(cl.script, std::move(commands), scene);

  std::unique_ptr<LevelWatcher> watcher;
  if (cl.watch && main.app) watcher = std::make_unique<LevelWatcher>(cl.level, *main.app);


  Eng::PlatformOptions options;
  options.headless = cl.headless;
  options.seconds = cl.seconds;
  options.maxFrames = cl.frames;
  options.screenshotPath = cl.screenshot;
  options.windowWidth = cl.windowWidth;
  options.windowHeight = cl.windowHeight;
  options.audio = cl.audio;
  // A script's pictures and pixel checks must not depend on how fast the machine was.
  options.renderScale = cl.renderScale ? *cl.renderScale : (cl.script.empty() ? 0.0f : 1.0f);
  options.audioRequestHint = "pass --audio, or set SDL_AUDIODRIVER";
  // The frame-time readout is always there for the F key; --fps shows it from the start.
  scene.CreateObject("FPSDisplay").AddComponent<Eng::FPSDisplay>().visible = cl.showFps;
  int code = Eng::Platform::Run(scene, options, [&](Eng::Scene& s) {
    if (watcher) watcher->Poll(Eng::Time::unscaledTime);
    return script ? script->AfterFrame(s) : true;
  });
  if (script && script->failed()) code = 1;
  // A script that did not get to its end proved nothing past where it stopped.
  if (script && !script->finished()) {
    std::fprintf(stderr,
                 "vantrel: script %s did not finish: the run ended during its line %d (--frames, --seconds, a quit "
                 "signal or the window closed)\n",
                 cl.script.c_str(), script->LineInProgress());
    if (code == 0) code = 1;
  }
  Eng::Log::Info("vantrel: ran " + std::to_string(Eng::Time::frameCount) + " frames, " +
                 std::to_string(Eng::Time::time) + " s of game time");
  return code;
}
