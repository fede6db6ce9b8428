#pragma once
// The platform's sound output: while not held, it pulls mixed samples from a Mixer whenever
// the hardware wants more, until it is destroyed. The desktop opens SDL's audio device; the
// browser feeds a Web Audio node. Each has its own AudioDevice.cpp, picked by the build.
#include <memory>
#include <string>

namespace Eng {

class Mixer;

class AudioDevice {
 public:
  // The rate the mixer runs at; the platform converts to whatever the hardware plays.
  static constexpr int kMixRate = 48000;

  // Null when there is no output; `why` then says why.
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::string& why);

  ~AudioDevice();  // returns once the output no longer touches the mixer
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // A device opens held; while it is not, it pulls from the mixer.
  void SetPaused(bool paused);
  // Which output, through what, at what rate (for the log).
  const std::string& description() const { return description_; }

 private:
  AudioDevice() = default;
  unsigned handle_ = 0;
  bool ownsSubsystem_ = false;
  std::string description_;
};

}  // namespace Eng
