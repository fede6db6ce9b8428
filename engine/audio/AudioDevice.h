#pragma once
// The platform's sound output: once open, it pulls mixed samples from a Mixer whenever the
// hardware wants more, until it is destroyed. The desktop opens SDL's audio device; the
// browser feeds a Web Audio node. Each has its own AudioDevice.cpp, picked by the build.
#include <memory>
#include <string>

namespace Eng {

class Mixer;

class AudioDevice {
 public:
  // The rate the mixer runs at; the platform converts to whatever the hardware plays.
  static constexpr int kMixRate = 48000;

  // Whether an output should be opened without being asked (a window or a page is there;
  // headless runs and tests keep the silent device).
  static bool OpenByDefault();
  // Null when there is no output; `why` then says why.
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::string& why);

  ~AudioDevice();  // returns once the output no longer touches the mixer
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int outputRate() const { return outputRate_; }

 private:
  AudioDevice() = default;
  unsigned handle_ = 0;
  bool ownsSubsystem_ = false;
  int outputRate_ = kMixRate;
};

}  // namespace Eng
