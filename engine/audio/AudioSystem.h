#pragma once
// The scene's sound output. It starts on a silent device that still keeps time, so sources
// start, end and report isPlaying the same way with or without sound; OpenDevice moves it
// onto the platform's output (SDL's audio device, or the page's Web Audio; the platform asks
// for that when the run is to be heard), and what
// is playing carries on there from where it had got to. Every play is recorded, on either
// device, so tests can ask what was heard.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/SceneService.h"

namespace Eng {

class Scene;

struct PlayRecord {
  std::string clip;    // the clip's name
  std::string source;  // the playing object's name
  double time = 0.0;   // real seconds since start
  bool loop = false;
};

class AudioSystem : public SceneService {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  // Tries the platform's output (true when it is open). Either way one info line says which
  // device and driver sound went to, or that the game runs silent and why; a failure is
  // never an error, the silent device simply stays.
  bool OpenDevice();
  // Back to the silent device; what plays goes on there, unheard.
  void CloseDevice();
  // The info line for a run that does not try a device at all.
  static void RunSilent(const std::string& why);
  // While the application is in the background the device is held: nothing sounds, and
  // what was playing goes on from the same point when it comes back.
  void SetPaused(bool paused);
  bool hasDevice() const { return device_ != nullptr; }
  int sampleRate() const { return mixer_->sampleRate(); }

  void SetMasterVolume(float volume);

  // --- used by AudioSource
  uint64_t Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume, const std::string& sourceName);
  void Stop(uint64_t playId);
  void SetVolume(uint64_t playId, float volume);
  void SetLoop(uint64_t playId, bool loop);
  bool IsPlaying(uint64_t playId) const { return playId != 0 && active_.count(playId) != 0; }

  // The most recent plays, oldest first (the last 1024), and how many there were in all.
  const std::deque<PlayRecord>& playLog() const { return playLog_; }
  int64_t playCount() const { return playCount_; }
  int64_t CountPlays(const std::string& clipName) const;
  void ClearPlayLog();

  void BeforeFrame(Scene& scene) override;  // learns which plays ended
  void AfterFrame(Scene& scene) override;   // the silent device's clock
  int Order() const override { return -90; }

 private:
  void Collect();
  static void MoveVoices(Mixer& from, Mixer& to);

  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;  // declared after the mixer: it goes first
  uint64_t nextPlayId_ = 1;
  std::unordered_set<uint64_t> active_;
  std::deque<PlayRecord> playLog_;
  int64_t playCount_ = 0;
  double silentFrames_ = 0.0;
  float master_ = 1.0f;
  bool paused_ = false;
};

}  // namespace Eng
