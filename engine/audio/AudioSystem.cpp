/*
 * Tracks on the game thread which plays are sounding, while a Mixer, replaced when the output
 * opens or closes, does the playing. Play hands out an id and posts to the mixer; the id stays
 * active until Stop, or until Collect learns that its voice ended. With a device open the output
 * drives the mixing, otherwise AfterFrame does.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Eng {
namespace {
// The silent device keeps time at this rate (its mixer resamples nothing: see Mixer).
constexpr int kSilentRate = 44100;
constexpr size_t kKeptPlays = 1024;
}  // namespace

AudioSystem::AudioSystem(Scene&) : mixer_(std::make_unique<Mixer>(kSilentRate, 2, false)) {}

AudioSystem::~AudioSystem() { CloseDevice(); }

bool AudioSystem::OpenDevice() {
  if (device_) return true;
  // The device opens held, so nothing pulls from this mixer while voices move in. Moving the
  // pointer into mixer_ later keeps the address the device was given.
  auto mixer = std::make_unique<Mixer>(AudioDevice::kMixRate, 2);
  std::string why;
  device_ = AudioDevice::Open(*mixer, why);
  if (!device_) {
    RunSilent(why);
    return false;
  }
  // What the silent device was playing goes on where it had got to (the music that started
  // with the scene, a click under way).
  Collect();
  // Collect has to come first: finished ids left in the old mixer would be lost with it and stay
  // active.
  MoveVoices(*mixer_, *mixer);
  mixer->SetMasterVolume(master_);
  mixer_ = std::move(mixer);
  device_->SetPaused(paused_);
  Log::Info("audio: sound on " + device_->description());
  return true;
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  if (device_) device_->SetPaused(paused);
}

void AudioSystem::RunSilent(const std::string& why) {
  Log::Info("audio: the game runs silent: " + why);
}

void AudioSystem::MoveVoices(Mixer& from, Mixer& to) {
  // Ids carry over, so those held by sources stay valid; positions count the clip's own frames, so
  // the two mixers' rates may differ.
  for (Mixer::VoiceState& v : from.TakeVoices()) to.Play(v.id, std::move(v.clip), v.loop, v.volume, v.position);
}

void AudioSystem::CloseDevice() {
  if (!device_) return;
  device_.reset();  // returns once the output no longer mixes
  Collect();
  auto silent = std::make_unique<Mixer>(kSilentRate, 2, false);
  MoveVoices(*mixer_, *silent);
  silent->SetMasterVolume(master_);
  mixer_ = std::move(silent);
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = volume;
  mixer_->SetMasterVolume(volume);
}

uint64_t AudioSystem::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume,
                           const std::string& sourceName) {
  // Ids start at 1, so 0 means that nothing was started or logged.
  if (!clip || Time::unseen) return 0;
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
  // Sees only the kept records: after 1500 plays it searches the last 1024, while playCount_ says
  // 1500.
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
  // The fraction carries over: 1/144 s is 306.25 frames, so 306 are mixed and every fourth frame
  // mixes 307.
  silentFrames_ += static_cast<double>(Time::unscaledDeltaTime) * mixer_->sampleRate();
  const int frames = static_cast<int>(silentFrames_);
  silentFrames_ -= frames;
  if (frames > 0) mixer_->Mix(nullptr, frames);
  Collect();
}

}  // namespace Eng
