// The save under faults, with the real binary: copies of the game killed (SIGKILL) at
// random moments while they save over and over, alone and two at once on one data folder;
// a disk that fills up; a folder that cannot be written. After each fault the save must
// be a whole file, old or new, and the next start must keep the player's progress.
//
//   vantrel-save-faults [--seconds S] [--seed N] [--verbose]
//
// Prints one line of figures and exits 0 when nothing was lost, 1 otherwise. The full-disk
// and read-only cases mount a small tmpfs and are skipped, with a message, where mounting
// is not allowed.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/Storage.h"
#include "game/flow/SaveGame.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using SaveGame = ProjectUtility::Engine::Editable::DataRelated::SaveGame;

constexpr int kCoins = 4321;  // the player's balance, which no fault may lose
const char* kSeed =
    R"({"currentLevel":0,"currentLevelActual":0,"areLevelsExhausted":false,"nextLevel":0,"currentTutorialValue":0,)"
    R"("isTutorialOver":false,"coins":4321,"isMusicOn":false,"isSfxOn":true,"isVibrationOn":false,"lastAdLevel":3,)"
    R"("coinsOnLevel":7})";

bool verbose = false;
std::mt19937 rng;

struct Figures {
  int runs = 0, kills = 0, doubleKills = 0, restarts = 0, lost = 0;
  std::string disk = "not run", readOnly = "not run";
};

void Say(const std::string& line) {
  if (verbose) std::fprintf(stderr, "save-faults: %s\n", line.c_str());
}

// The game, headless, on `data`, playing `script`; its output to `log`.
pid_t Spawn(const std::string& data, const std::string& script, const std::string& log, const char* frames = nullptr) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    std::vector<const char*> argv = {VANTREL_BINARY, "--headless", "--data-dir", data.c_str()};
    if (!script.empty()) argv.insert(argv.end(), {"--script", script.c_str()});
    if (frames) argv.insert(argv.end(), {"--frames", frames});
    argv.push_back(nullptr);
    ::execv(VANTREL_BINARY, const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Whole and with the progress: every member usable, the balance kept.
bool Whole(const std::string& data, std::string& why) {
  std::string text;
  if (!Eng::Storage::ReadText(data + "/gameData.pel", text)) return why = "the save is gone", false;
  SaveGame g;
  // A member the seed was written without (a save from an older game) is no damage; an
  // unusable one is.
  std::vector<std::string> defaulted, missing;
  if (!SaveGame::FromJson(text, g, SaveGame{}, &defaulted, &missing)) return why = "not a JSON object: " + text, false;
  if (!defaulted.empty()) return why = "members broken: " + text, false;
  // The script's wins come in par (it makes no move), so each stage pays its par coins
  // once, into the balance and the level's coins alike: a whole save, old or new, has the
  // seed's balance or more, grown by just what the level's coins grew.
  if (g.coins < kCoins || g.coins - kCoins != g.coinsOnLevel - 7 || g.isSfxOn != true || g.lastAdLevel != 3)
    return why = "progress lost: " + text, false;
  return true;
}

bool NothingSetAside(const std::string& data, std::string& why) {
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().find(".corrupt") != std::string::npos)
      return why = "a start set the save aside as broken: " + e.path().filename().string(), false;
  return true;
}

// Saves as fast as the script can make it: each level "won" writes the file, then the
// next level starts (and so the file changes every time).
std::string WriteSavingScript(const Vantrel::Testing::TempFolder& work) {
  const std::string path = work / "saving.script";
  std::ofstream out(path);
  for (int i = 0; i < 3000; ++i) out << "send LevelComplete\nsend SaveGame\nsend ContinueToNextLevel\nframes 1\n";
  return path;
}

// One check after a fault: the file is whole, and a fresh start reads it as it is.
bool CheckAndRestart(const std::string& data, const std::string& log, Figures& f, const std::string& what) {
  std::string why;
  bool ok = Whole(data, why);
  if (ok) {
    const int code = Wait(Spawn(data, {}, log, "3"));
    if (code == 127) {
      // Not a fault of the save: the binary is not there (rebuilt while this runs?).
      std::fprintf(stderr, "save-faults: cannot start %s\n", VANTREL_BINARY);
      std::exit(2);
    }
    ++f.restarts;
    if (code != 0) ok = false, why = "the next start ended with " + std::to_string(code);
    if (ok) ok = NothingSetAside(data, why) && Whole(data, why);
  }
  if (!ok) {
    ++f.lost;
    std::fprintf(stderr, "save-faults: %s: %s\n", what.c_str(), why.c_str());
  }
  return ok;
}

void KillAtRandom(const Vantrel::Testing::TempFolder& work, const std::string& script, int copies, Figures& f) {
  const std::string data = work / "data";
  fs::remove_all(data);
  Eng::Storage::WriteTextAtomic(data + "/gameData.pel", kSeed);
  const std::string log = work / "run.log";
  std::vector<pid_t> pids;
  std::uniform_int_distribution<int> stagger(0, 30000), life(5000, 250000);
  for (int i = 0; i < copies; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::microseconds(stagger(rng)));
    pids.push_back(Spawn(data, script, log));
  }
  for (pid_t pid : pids) {
    std::this_thread::sleep_for(std::chrono::microseconds(life(rng)));
    ::kill(pid, SIGKILL);
  }
  for (pid_t pid : pids) Wait(pid);
  ++f.runs;
  if (copies == 1) ++f.kills;
  else ++f.doubleKills;
  CheckAndRestart(data, log, f, copies == 1 ? "kill" : "double kill");
}

bool Mount(const std::string& where, const std::string& options, std::string& why) {
  fs::create_directories(where);
  if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0) return true;
  why = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
  return false;
}

void FullDisk(const Vantrel::Testing::TempFolder& work, const std::string& script, Figures& f) {
  const std::string disk = work / "disk";
  std::string why;
  if (!Mount(disk, "size=64k", why)) {
    f.disk = "skipped: " + why;
    std::fprintf(stderr, "save-faults: full disk %s\n", f.disk.c_str());
    return;
  }
  const std::string data = disk + "/data";
  Eng::Storage::WriteTextAtomic(data + "/gameData.pel", kSeed);
  {
    // Fill what is left, to the last byte.
    std::ofstream fill(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    std::ofstream tail(disk + "/filler2", std::ios::binary);
    while (tail.put('x')) {
    }
  }
  const std::string log = work / "disk.log";
  fs::remove(log);
  const int code = Wait(Spawn(data, script, log));
  ++f.runs;
  std::string text;
  Eng::Storage::ReadText(log, text, size_t{64} << 20);
  const bool told = text.find("No space left on device") != std::string::npos;
  bool ok = Whole(data, why);
  // Room again: the next start keeps the progress.
  fs::remove(disk + "/filler");
  fs::remove(disk + "/filler2");
  if (ok) ok = CheckAndRestart(data, log, f, "full disk");
  else ++f.lost, std::fprintf(stderr, "save-faults: full disk: %s\n", why.c_str());
  f.disk = std::string(ok ? "kept" : "LOST") + ", run ended " + std::to_string(code) +
           (told ? ", reason logged" : ", NO reason logged");
  if (!told) ++f.lost, std::fprintf(stderr, "save-faults: full disk: the log does not say why the save failed\n");
  ::umount(disk.c_str());
}

void ReadOnlyFolder(const Vantrel::Testing::TempFolder& work, const std::string& script, Figures& f) {
  const std::string disk = work / "ro";
  std::string why;
  if (!Mount(disk, "size=1m", why)) {
    f.readOnly = "skipped: " + why;
    std::fprintf(stderr, "save-faults: read-only folder %s\n", f.readOnly.c_str());
    return;
  }
  const std::string data = disk + "/data";
  Eng::Storage::WriteTextAtomic(data + "/gameData.pel", kSeed);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0) {
    f.readOnly = std::string("skipped: cannot remount read-only (") + std::strerror(errno) + ")";
    ::umount(disk.c_str());
    return;
  }
  const std::string log = work / "ro.log";
  fs::remove(log);
  const int code = Wait(Spawn(data, script, log));
  ++f.runs;
  std::string text;
  Eng::Storage::ReadText(log, text, size_t{64} << 20);
  const bool told = text.find("Read-only file system") != std::string::npos;
  bool ok = Whole(data, why);
  if (ok) {
    // Still read-only: the next start reads the progress as it is.
    ok = CheckAndRestart(data, log, f, "read-only folder");
  } else {
    ++f.lost;
    std::fprintf(stderr, "save-faults: read-only folder: %s\n", why.c_str());
  }
  f.readOnly = std::string(ok ? "kept" : "LOST") + ", run ended " + std::to_string(code) +
               (told ? ", reason logged" : ", NO reason logged");
  if (!told) ++f.lost, std::fprintf(stderr, "save-faults: read-only folder: the log does not say why\n");
  ::umount(disk.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60.0;
  unsigned seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--verbose") verbose = true;
    else {
      std::fprintf(stderr, "usage: vantrel-save-faults [--seconds S] [--seed N] [--verbose]\n");
      return 2;
    }
  }
  rng.seed(seed);
  Vantrel::Testing::TempFolder work("vantrel-save-faults");
  const std::string script = WriteSavingScript(work);
  Figures f;
  FullDisk(work, script, f);
  ReadOnlyFolder(work, script, f);
  const auto start = Clock::now();
  const auto until = [&](double share) {
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds * share));
  };
  while (Clock::now() < until(0.55)) KillAtRandom(work, script, 1, f);
  while (Clock::now() < until(1.0)) KillAtRandom(work, script, 2, f);
  std::printf("save faults (seed %u): %d runs, %d kills of one copy, %d double kills of two copies on one folder, "
              "%d restarts; full disk: %s; read-only folder: %s; lost: %d\n",
              seed, f.runs, f.kills, f.doubleKills, f.restarts, f.disk.c_str(), f.readOnly.c_str(), f.lost);
  return f.lost == 0 ? 0 : 1;
}
