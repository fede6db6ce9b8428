#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"

namespace Eng {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA's library writes its own complaints straight to stderr while SDL tries it (several
// lines on any machine without a sound card), ahead of the one line that says the game
// runs silent and why. That line carries ALSA's reason already, so the library is told to
// keep quiet. It is loaded here the way SDL loads it, and stays loaded so that SDL shares it.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  void* library = SDL_LoadObject("libasound.so.2");
  if (!library) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(library, "snd_lib_error_set_handler"))) set(QuietAlsa);
  SDL_ClearError();  // a missing library is no error of ours
}
#else
void SilenceAlsaLibrary() {}
#endif

void Callback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(userdata);
  mixer->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * mixer->channels()));
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string& why) {
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    SilenceAlsaLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = std::string("no sound driver works here (") + SDL_GetError() + ")";
      return nullptr;
    }
    device->ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(mixer.channels());
  want.samples = 1024;
  // SDL converts from the mixer's format to whatever the hardware runs at.
  want.callback = Callback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  device->handle_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string driverName = driver ? driver : "unknown";
  if (device->handle_ == 0) {
    why = std::string("the ") + driverName + " driver has no output device (" + SDL_GetError() + ")";
    // The subsystem stays up for the rest of the run: shutting it down now, after a failed
    // open, waits a tenth of a second on the sound server's client before the first frame,
    // and the process's exit takes it down at no cost.
    device->ownsSubsystem_ = false;
    return nullptr;
  }
  std::string output = "the default output";
#if SDL_VERSION_ATLEAST(2, 24, 0)
  char* name = nullptr;
  SDL_AudioSpec defaults{};
  if (SDL_GetDefaultAudioInfo(&name, &defaults, 0) == 0 && name) {
    output = std::string("'") + name + "'";
    SDL_free(name);
  }
#endif
  device->description_ = output + " through SDL's " + driverName + " driver, " + std::to_string(have.freq) + " Hz";
  return device;
}

void AudioDevice::SetPaused(bool paused) {
  if (handle_) SDL_PauseAudioDevice(handle_, paused ? 1 : 0);
}

AudioDevice::~AudioDevice() {
  if (handle_) SDL_CloseAudioDevice(handle_);  // waits for the callback to return
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Eng
