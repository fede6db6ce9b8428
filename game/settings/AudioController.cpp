/*
 * Keeps the music and effects in line with the stored settings and plays effects for bus events.
 * ApplySettings copies the settings into the mute flags on GameLoaded and DataChanged, and
 * PlayEffect consults sfxMute on each call.
 */
#include "game/settings/AudioController.h"

#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::ControllerRelated {

// The pointer refers into `audios`, so it must not be kept across a change to that vector.
const AudioInfo* AudioController::GetAudioInfoAsPerType(AudioType kind) const {
  const AudioInfo* found = nullptr;
  for (const AudioInfo& info : audios)
    if (info.type == kind) found = &info;
  return found;
}

void AudioController::PlayEffect(AudioType kind) {
  if (sfxMute) return;
  if (const AudioInfo* info = GetAudioInfoAsPerType(kind))
    if (Eng::AudioSource* source = info->source.Get()) source->Play();
}

void AudioController::PlaySound(AudioType kind) {
  ApplicationGame* root = App();
  Controller* c = root ? root->GetController(ControllerType::AudioController) : nullptr;
  // The cast of a null pointer gives null, so a missing root, a missing controller and one of
  // another type all end here silently.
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
    // Remembers that the music was off until it is played again. Off sets the flag and stops the
    // source, the next on plays it and clears the flag, and a further DataChanged with music on
    // leaves the track running. If the music was on from the start, the source is not touched.
    wasMusicMute = true;
  }
  const AudioInfo* music = GetAudioInfoAsPerType(AudioType::BackgroundMusic);
  Eng::AudioSource* source = music ? music->source.Get() : nullptr;
  if (!source) return;
  if (musicMute) {
    source->Stop();
  } else if (wasMusicMute) {
    source->Play();
    wasMusicMute = false;
  }
}

}  // namespace Vantrel::Scripts::ControllerRelated
