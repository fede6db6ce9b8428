/*
 * Plays one-shot effects and sets the background music's volume each frame. Notifications either
 * trigger an effect or make the saved settings apply again. An effect lowers the duck level, and
 * the per-frame update then raises it and the fade back towards 1.
 */
#include "game/settings/AudioController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

// The scan runs to the end, so of two entries with the same type the later one wins; null when
// none matches.
const AudioInfo* AudioController::GetAudioInfoAsPerType(AudioType kind) const {
  const AudioInfo* found = nullptr;
  for (const AudioInfo& info : audios)
    if (info.type == kind) found = &info;
  return found;
}

void AudioController::PlayEffect(AudioType kind) {
  if (sfxMute) return;
  if (const AudioInfo* info = GetAudioInfoAsPerType(kind))
    if (Eng::AudioSource* source = info->source.Get()) {
      source->Play();
      // Taking the minimum means an effect during recovery pulls the level down again but never
      // raises it.
      duck_ = std::min(duck_, duckLevel);
    }
}

Eng::AudioSource* AudioController::Music() const {
  const AudioInfo* music = GetAudioInfoAsPerType(AudioType::BackgroundMusic);
  return music ? music->source.Get() : nullptr;
}

void AudioController::Update() {
  Eng::AudioSource* source = Music();
  if (!source) return;
  // A negative level means not read yet. It is read before the first SetVolume below; reading it
  // each frame would scale an already scaled volume.
  if (musicLevel_ < 0.0f) musicLevel_ = source->volume();
  const float dt = std::max(Eng::Time::unscaledDeltaTime, 0.0f);
  // With musicFadeFrom 0.2 and musicFadeIn 2, the rate is 0.4 per second, so climbing from 0.2 to
  // 1 takes two seconds. A duration of zero goes straight to 1.
  fade_ = musicFadeIn > 0.0f ? std::min(1.0f, fade_ + dt * (1.0f - musicFadeFrom) / musicFadeIn) : 1.0f;
  duck_ = duckRecovery > 0.0f ? std::min(1.0f, duck_ + dt * (1.0f - duckLevel) / duckRecovery) : 1.0f;
  source->SetVolume(musicLevel_ * MusicShare());
}

void AudioController::PlaySound(AudioType kind) {
  ApplicationGame* root = App();
  Controller* c = root ? root->GetController(ControllerType::AudioController) : nullptr;
  if (auto* audio = dynamic_cast<AudioController*>(c)) audio->PlayEffect(kind);
}

void AudioController::OnNotificationReceived(Notification notification, NotificationParam*) {
  switch (notification) {
    case Notification::GameLoaded:
    case Notification::DataChanged:
      ApplySettings();
      break;
    case Notification::ButtonPressed:
      PlayEffect(AudioType::Button);
      break;
    case Notification::LevelCompleteAnim:
      PlayEffect(AudioType::GameWin);
      break;
    case Notification::GameOver:
      PlayEffect(AudioType::Gameover);
      break;
    case Notification::DieForLOS:
      PlayEffect(AudioType::Alarm);
      break;
    default:
      break;
  }
}

void AudioController::ApplySettings() {
  ApplicationGame* root = App();
  auto* settings = root ? root->GetLevelData() : nullptr;
  if (!settings) return;
  sfxMute = !settings->IsSfxOn();
  if (settings->IsMusicOn()) {
    musicMute = false;
  } else {
    musicMute = true;
    wasMusicMute = true;
  }
  const AudioInfo* music = GetAudioInfoAsPerType(AudioType::BackgroundMusic);
  Eng::AudioSource* source = music ? music->source.Get() : nullptr;
  if (!source) return;
  if (musicMute) {
    source->Stop();
  } else if (wasMusicMute) {
    // Reached only after a mute, so a DataChanged while music is on does not restart the track.
    source->Play();
    StartFadeIn();
    wasMusicMute = false;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
