#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Eng {
namespace {
constexpr int kSilentRate = 44100;
constexpr size_t kKeptPlays = 1024;

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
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

AudioSystem::AudioSystem(Scene&) : mixer_(std::make_unique<Mixer>(kSilentRate, 2)) {}

AudioSystem::~AudioSystem() { CloseDevice(); }

bool AudioSystem::OpenDevice() {
  if (device_) return true;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    SilenceAlsaLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      RunSilent(std::string("no sound driver works here (") + SDL_GetError() + ")");
      return false;
    }
    ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // A fixed mixing rate; SDL converts to whatever the hardware runs at.
  auto mixer = std::make_unique<Mixer>(want.freq, 2);
  want.callback = Callback;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string driverName = driver ? driver : "unknown";
  if (device_ == 0) {
    const std::string why = std::string("the ") + driverName + " driver has no output device (" + SDL_GetError() + ")";
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    RunSilent(why);
    return false;
  }
  // What the silent device was playing goes on where it had got to (the music that started
  // with the scene, a click under way).
  Collect();
  MoveVoices(*mixer_, *mixer);
  mixer->SetMasterVolume(master_);
  mixer_ = std::move(mixer);
  SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
  std::string device = "the default output";
#if SDL_VERSION_ATLEAST(2, 24, 0)
  char* name = nullptr;
  SDL_AudioSpec defaults{};
  if (SDL_GetDefaultAudioInfo(&name, &defaults, 0) == 0 && name) {
    device = std::string("'") + name + "'";
    SDL_free(name);
  }
#endif
  Log::Info("audio: sound on " + device + " through SDL's " + driverName + " driver, " + std::to_string(have.freq) +
            " Hz");
  return true;
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioSystem::RunSilent(const std::string& why) {
  Log::Info("audio: the game runs silent: " + why);
}

void AudioSystem::MoveVoices(Mixer& from, Mixer& to) {
  for (Mixer::VoiceState& v : from.TakeVoices()) to.Play(v.id, std::move(v.clip), v.loop, v.volume, v.position);
}

void AudioSystem::CloseDevice() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return; nothing mixes after it
    device_ = 0;
    Collect();
    auto silent = std::make_unique<Mixer>(kSilentRate, 2);
    MoveVoices(*mixer_, *silent);
    silent->SetMasterVolume(master_);
    mixer_ = std::move(silent);
  }
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsSubsystem_ = false;
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = volume;
  mixer_->SetMasterVolume(volume);
}

uint64_t AudioSystem::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume,
                           const std::string& sourceName) {
  if (!clip) return 0;
  const uint64_t id = nextPlayId_++;
  playLog_.push_back({clip->name(), sourceName, Time::unscaledTime, loop});
  if (playLog_.size() > kKeptPlays) playLog_.pop_front();
  ++playCount_;
  active_.insert(id);
  mixer_->Play(id, std::move(clip), loop, volume);
  return id;
}

void AudioSystem::Stop(uint64_t playId) {
  if (active_.erase(playId)) mixer_->Stop(playId);
}

void AudioSystem::SetVolume(uint64_t playId, float volume) {
  if (IsPlaying(playId)) mixer_->SetVolume(playId, volume);
}

void AudioSystem::SetLoop(uint64_t playId, bool loop) {
  if (IsPlaying(playId)) mixer_->SetLoop(playId, loop);
}

int64_t AudioSystem::CountPlays(const std::string& clipName) const {
  int64_t n = 0;
  for (const auto& r : playLog_) n += r.clip == clipName ? 1 : 0;
  return n;
}

void AudioSystem::ClearPlayLog() {
  playLog_.clear();
  playCount_ = 0;
}

void AudioSystem::Collect() {
  for (uint64_t id : mixer_->CollectFinished()) active_.erase(id);
}

void AudioSystem::BeforeFrame(Scene&) { Collect(); }

void AudioSystem::AfterFrame(Scene&) {
  if (device_) return;
  silentFrames_ += static_cast<double>(Time::unscaledDeltaTime) * mixer_->sampleRate();
  const int frames = static_cast<int>(silentFrames_);
  silentFrames_ -= frames;
  if (frames > 0) mixer_->Mix(nullptr, frames);
  Collect();
}

}  // namespace Eng
