// What reaches a sound device. SDL's disk driver writes the device's output to a file (raw
// 32-bit float stereo at the rate the game asks for), so a test can listen to the game.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Platform.h"
#include "game/flow/LevelCommonData.h"
#include "game/settings/ToggleSwitch.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using Vantrel::Scripts::Elements::ToggleSwitch;
using Vantrel::Scripts::EnumRelated::ToggleType;
using Vantrel::Testing::GameHarness;

constexpr int kRate = 48000;  // what the game asks the device for
// Samples are interleaved, so every offset into a recording counts floats, not frames: one second
// is 48000 * 2 = 96000 of them.
constexpr int kChannels = 2;

// The folder's name takes two random draws so that test processes running side by side don't share
// one. Removal goes through an error_code because a destructor must not throw.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("vantrel-sound-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Interleaved stereo frames as the disk driver wrote them.
std::vector<float> ReadRaw(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The division drops a sample cut short at the file's end: 10 bytes give 2 floats, and only 8
  // bytes are copied. Copying bytes into a float vector keeps the floats properly aligned.
  std::vector<float> out(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), out.size() * sizeof(float), reinterpret_cast<char*>(out.data()));
  return out;
}

// Loudness over samples [from, to), both channels together. The end is clamped to the recording,
// and an empty range gives 0.0 instead of a division by zero.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0.0;
  to = std::min(to, s.size());
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// An empty range gives 0, which a silence check would accept, so callers first assert that the
// range really holds samples.
float Peak(const std::vector<float>& s, size_t from, size_t to) {
  float peak = 0.0f;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

// When the pipe can't be opened, code is left as it was, so the caller must start it at a failing
// value. pclose returns a wait status, which is unpacked here to the plain exit code, or -1 if the
// shell did not exit normally.
std::string RunCommand(const std::string& command, int& code) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = pclose(pipe);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Sets environment variables for the test's life.
struct Env {
  std::vector<std::string> names;
  void Set(const std::string& name, const std::string& value) {
    // The 1 makes setenv replace a value already exported by the shell that started the tests.
    setenv(name.c_str(), value.c_str(), 1);
    names.push_back(name);
  }
  ~Env() {
    for (const auto& n : names) unsetenv(n.c_str());
  }
};

// The real game in-process on SDL's disk driver, stepped at the pace of real time (the disk
// driver takes the output as a sound card would).
class DiskDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables must be set before StartAudio, since SDL reads them when it opens its audio
    // driver and the output file.
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", raw.string());
    game = std::make_unique<GameHarness>();
    ASSERT_TRUE(game->built()) << game->buildError;
    Eng::PlatformOptions options;
    options.headless = true;
    ASSERT_TRUE(Eng::StartAudio(game->scene(), options)) << "SDL_AUDIODRIVER alone asks a headless run for sound";
  }
  // The game goes first, while the environment and the folder holding the raw file still exist.
  // After a SetUp that failed early the pointer may be null, and reset accepts that.
  void TearDown() override { game.reset(); }

  // Runs by the clock, not by a frame count: each pass costs the step's own time plus at least 16
  // ms, so the number of frames varies from machine to machine.
  void PlayFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      game->Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  // Samples written so far.
  size_t Written() const { return static_cast<size_t>(fs::file_size(raw) / sizeof(float)); }
  // Closing the device before reading ends the recording, so the file no longer grows under the
  // reader. Nothing is heard after this call, so it comes last in a test.
  std::vector<float> Heard() {
    game->scene().Service<Eng::AudioSystem>().CloseDevice();
    return ReadRaw(raw);
  }

  // 24000 frames * 2 channels = 48000 floats. The grace below is 4800 * 2 = 9600 floats, a tenth
  // of a second.
  static constexpr size_t kHalfSecond = static_cast<size_t>(kRate / 2) * kChannels;
  // What the device had already been handed may still come out: a few buffers' grace.
  static constexpr size_t kGrace = static_cast<size_t>(kRate / 10) * kChannels;

  // The order of these members matters: raw is built from dir.path, and destruction runs
  // backwards, so the folder is deleted last.
  TempFolder dir;
  fs::path raw = dir.path / "out.raw";
  Env env;
  std::unique_ptr<GameHarness> game;
};

TEST_F(DiskDevice, TheMusicReachesTheDeviceAndFallsSilentWhenTheMusicSwitchGoesOff) {
  EXPECT_TRUE(game->Logged("audio: sound on")) << "the log names the device";
  EXPECT_TRUE(game->Logged("disk driver"));
  PlayFor(1.0);
  ASSERT_TRUE(game->progress().IsMusicOn());

  ToggleSwitch* music = nullptr;
  for (ToggleSwitch* t : game->scene().FindObjectsOfType<ToggleSwitch>(true))
    if (t->GetToggleType() == ToggleType::Music) music = t;
  ASSERT_NE(music, nullptr);
  music->Toggle();
  ASSERT_FALSE(game->progress().IsMusicOn());
  // Read after the switch: all that was written before it was mixed before the stop.
  const size_t switchedAt = Written();
  // The silence check needs the grace and half a second after the switch, 57600 samples or 0.6 s.
  // Playing 0.8 s leaves some slack.
  PlayFor(0.8);

  const std::vector<float> heard = Heard();
  // Also guards the subtraction below: both values are unsigned, so a shorter recording would wrap
  // round to a huge start index.
  ASSERT_GT(switchedAt, kHalfSecond);
  EXPECT_GT(Rms(heard, switchedAt - kHalfSecond, switchedAt), 0.02) << "music before the switch";
  ASSERT_GT(heard.size(), switchedAt + kGrace + kHalfSecond) << "the device kept running after the switch";
  EXPECT_LT(Peak(heard, switchedAt + kGrace, heard.size()), 1e-4f) << "silence after the switch";
}

TEST_F(DiskDevice, InTheBackgroundTheDeviceFallsSilentAndTheMusicGoesOnWhenTheGameComesBack) {
  PlayFor(0.6);
  auto& audio = game->scene().Service<Eng::AudioSystem>();
  audio.SetPaused(true);
  const size_t pausedAt = Written();
  PlayFor(0.8);
  audio.SetPaused(false);
  const size_t resumedAt = Written();
  PlayFor(0.8);

  const std::vector<float> heard = Heard();
  // The pause must span 2 * 9600 + 48000 = 67200 samples, 0.7 s of the 0.8 s played. With a grace
  // cut from each end, more than half a second is left to check, and a device that stopped writing
  // while paused fails here.
  ASSERT_GT(resumedAt, pausedAt + 2 * kGrace + kHalfSecond);
  // Up to the pause's end, less the buffer that may have been under way when it ended.
  EXPECT_LT(Peak(heard, pausedAt + kGrace, resumedAt - kGrace), 1e-4f) << "silence in the background";
  EXPECT_GT(Rms(heard, resumedAt + kGrace, heard.size()), 0.02) << "the music again";
}

TEST(SoundDevice, EveryRunSaysInOneLineWhereItsSoundGoesOrWhyItIsSilent) {
  TempFolder dir;
  const fs::path log = dir.path / "run.log";
  const std::string game = std::string(VANTREL_BINARY) + " --headless --frames 20 --data-dir '" +
                           (dir.path / "data").string() + "' --log '" + log.string() + "'";
  const std::string raw = (dir.path / "out.raw").string();
  const struct {
    const char* what;
    std::string command;
    const char* says;
    // Whether the run should leave a raw file behind; only the disk driver writes one.
    bool writes;
  } cases[] = {
      {"headless, not asked", "env -u SDL_AUDIODRIVER " + game,
       "the game runs silent: a headless run opens no sound device unless asked (pass --audio", false},
      {"the driver named", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "' " + game,
       "audio: sound on the default output through SDL's disk driver", true},
      {"--audio, no such driver", "SDL_AUDIODRIVER=nonesuch " + game + " --audio",
       "the game runs silent: no sound driver works here", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Each case starts without the files of the one before. Otherwise the raw file from the disk
    // driver's case would still be there when the last case expects none.
    fs::remove(raw, ec);
    fs::remove(log, ec);
    int code = -1;
    const std::string terminal = RunCommand(c.command, code);
    // Lack of sound is not an error: the silent runs must exit with 0 too.
    EXPECT_EQ(code, 0) << terminal;
    std::ifstream in(log);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    size_t lines = 0;
    // Counts each occurrence of the prefix, so a run that reports both a failure and a success, or
    // repeats itself, fails the check for exactly one.
    for (size_t at = out.find("audio: "); at != std::string::npos; at = out.find("audio: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << out;
    EXPECT_EQ(fs::exists(raw), c.writes);
    // A device fed only zeros would also create the file, so its loudness is measured as well.
    if (c.writes) {
      const std::vector<float> heard = ReadRaw(raw);
      EXPECT_GT(Rms(heard, 0, heard.size()), 0.01) << "the music, not silence";
    }
  }
}

}  // namespace
