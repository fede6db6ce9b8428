#pragma once
// Sums the playing voices into the output. The game thread only posts commands and collects
// what finished; the device's callback thread (or, with the null device, the frame loop)
// applies the commands and mixes. The one mutex guards the two hand-over lists, never the
// mixing itself. A clip at another rate than the mixer's is resampled once, on the game
// thread at its first playing, and kept: mixing it is then a copy and an add. A mixer
// nobody hears (the silent device's) only keeps time: it resamples nothing, and its voices
// last as long as they would at its rate.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Eng {

class Mixer {
 public:
  // `heard` false: the mixer only keeps time (Mix writes silence, whatever it is given).
  Mixer(int sampleRate, int channels, bool heard = true);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  bool heard() const { return heard_; }

  // --- game thread. A play id names one playing of a clip; playing again uses a new id.
  // `startFrame` is where in the clip it begins (a voice carried over from another mixer).
  void Play(uint64_t playId, std::shared_ptr<const AudioClip> clip, bool loop, float volume, double startFrame = 0.0);
  void Stop(uint64_t playId);
  void SetVolume(uint64_t playId, float volume);
  void SetLoop(uint64_t playId, bool loop);
  void SetMasterVolume(float volume);
  // Play ids that ran to their end since the last call.
  std::vector<uint64_t> CollectFinished();

  // What is sounding, with where each voice has got to, taken out of this mixer so that
  // another can carry on with it. Only while no other thread mixes (no device, or after
  // the device has closed): the commands still pending are applied first.
  struct VoiceState {
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in the clip's frames
    bool loop = false;
    float volume = 1.0f;
  };
  std::vector<VoiceState> TakeVoices();
  // The clip at this mixer's rate (the clip itself when it has that rate already), made
  // once per clip and way of playing: a loop is resampled to whole frames round its seam.
  std::shared_ptr<const AudioClip> AtOwnRate(const std::shared_ptr<const AudioClip>& clip, bool loop);
  float masterVolume() const { return master_; }  // same condition as TakeVoices

  // --- mixing thread. `out` holds frames * channels floats; null only advances the voices
  // (the silent device still keeps time so that clips end when they should).
  void Mix(float* out, int frames);
  int activeVoices() const { return static_cast<int>(voices_.size()); }

 private:
  struct Command {
    enum Kind { Play, Stop, Volume, Loop, Master } kind;
    uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float value = 1.0f;
    double position = 0.0;
    std::shared_ptr<const AudioClip> played;  // at the mixer's rate (Play); the clip itself when not heard
    int64_t length = 0;                       // its frames at the mixer's rate (Play)
  };
  struct Voice {
    uint64_t id;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    // What is mixed: `clip` at the mixer's rate, read a whole frame per output frame, and
    // where in it the voice is (the same clip when it has the mixer's rate). `length` is
    // its frames at the mixer's rate, which a mixer that is not heard counts without
    // making them.
    std::shared_ptr<const AudioClip> played;
    int64_t playedAt = 0;
    int64_t length = 0;
  };
  struct Resampled {
    std::weak_ptr<const AudioClip> source;
    std::shared_ptr<const AudioClip> clip;
  };
  void Apply(std::vector<Command>& commands);

  const int sampleRate_;
  const int channels_;
  const bool heard_;
  std::mutex mutex_;
  std::vector<Command> pending_;        // guarded
  std::vector<uint64_t> finished_;      // guarded
  // Clips whose last voice ended are handed back so that the game thread frees them.
  std::vector<std::shared_ptr<const AudioClip>> released_;  // guarded
  std::vector<Command> applying_;       // mixing thread only
  std::vector<Voice> voices_;           // mixing thread only
  std::vector<std::shared_ptr<const AudioClip>> toRelease_;  // mixing thread only
  float master_ = 1.0f;                 // mixing thread only
  std::map<std::pair<const AudioClip*, bool>, Resampled> resampled_;  // game thread only
};

}  // namespace Eng
