#pragma once
// Applies the music and sound-effect settings: stops and restarts the background music as
// the music setting changes, and plays the click of every accepted button press while sound
// effects are on.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::EnumRelated {

enum class AudioType : int32_t {
  None = 0,
  BackgroundMusic = 1,
  Button = 2,
  Recall = 3,
  Error = 4,
  LevelComplete = 5,
  Bomb = 6,
  CoinCollected = 7,
  GameWin = 8,
  RaftDrop = 9,
  TapRaft = 10,
  Gameover = 11,
};

}  // namespace Vantrel::Scripts::EnumRelated

namespace Vantrel::Scripts::ControllerRelated {

using EnumRelated::AudioType;

struct AudioInfo {
  AudioType type = AudioType::None;
  Eng::Ref<Eng::AudioSource> source;
};

class AudioController : public Controller {
 public:
  AudioController() { type = ControllerType::AudioController; }

  std::vector<AudioInfo> audios;
  bool sfxMute = false;
  bool musicMute = false;
  bool wasMusicMute = false;

  // The last entry of that kind (later entries win), or null.
  const AudioInfo* GetAudioInfoAsPerType(AudioType kind) const;
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

 private:
  void ApplySettings();
};

}  // namespace Vantrel::Scripts::ControllerRelated
