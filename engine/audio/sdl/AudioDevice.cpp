#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"

namespace Eng {
namespace {
void Callback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(userdata);
  mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * mixer->channels()));
}
}  // namespace

bool AudioDevice::OpenByDefault() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string& why) {
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = std::string("no audio support (") + SDL_GetError() + ")";
      return nullptr;
    }
    device->ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(mixer.channels());
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // SDL converts from the mixer's format to whatever the hardware runs at.
  device->handle_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->handle_ == 0) {
    why = std::string("no output device (") + SDL_GetError() + ")";
    return nullptr;  // the destructor gives the subsystem back
  }
  device->outputRate_ = have.freq;
  SDL_PauseAudioDevice(device->handle_, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (handle_) SDL_CloseAudioDevice(handle_);  // waits for the callback to return
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Eng
