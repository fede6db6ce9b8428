#pragma once
// Sums the playing voices into the output. The game thread only posts commands and collects
// what finished; the device's callback thread (or, with the null device, the frame loop)
// applies the commands and mixes. The one mutex guards the two hand-over lists, never the
// mixing itself.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Eng {

class Mixer {
 public:
  Mixer(int sampleRate, int channels);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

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
  };
  struct Voice {
    uint64_t id;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in the clip's frames
    double step = 1.0;      // clip frames per output frame
    bool loop = false;
    float volume = 1.0f;
  };
  void Apply(std::vector<Command>& commands);

  const int sampleRate_;
  const int channels_;
  std::mutex mutex_;
  std::vector<Command> pending_;        // guarded
  std::vector<uint64_t> finished_;      // guarded
  // Clips whose last voice ended are handed back so that the game thread frees them.
  std::vector<std::shared_ptr<const AudioClip>> released_;  // guarded
  std::vector<Command> applying_;       // mixing thread only
  std::vector<Voice> voices_;           // mixing thread only
  std::vector<std::shared_ptr<const AudioClip>> toRelease_;  // mixing thread only
  float master_ = 1.0f;                 // mixing thread only
};

}  // namespace Eng
