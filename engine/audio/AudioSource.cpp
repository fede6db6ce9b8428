/*
 * Each source keeps the id of its latest play and steers that play through the scene's
 * AudioSystem. A clip that ends by itself leaves the id stale, which does no harm, since
 * AudioSystem ignores ids that are no longer active.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Eng {

void AudioSource::Play() {
  AudioSystem& audio = scene().Service<AudioSystem>();
  // Stopping first makes a repeated Play restart the clip instead of layering a second copy.
  audio.Stop(playId_);
  playId_ = clip ? audio.Play(clip, loop_, volume_, gameObject().name) : 0;
}

void AudioSource::Stop() {
  if (!playId_) return;
  if (auto* audio = scene().FindService<AudioSystem>()) audio->Stop(playId_);
  playId_ = 0;
}

bool AudioSource::isPlaying() const {
  const auto* audio = scene().FindService<AudioSystem>();
  return audio && audio->IsPlaying(playId_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (auto* audio = scene().FindService<AudioSystem>()) audio->SetLoop(playId_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (auto* audio = scene().FindService<AudioSystem>()) audio->SetVolume(playId_, volume_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace Eng
