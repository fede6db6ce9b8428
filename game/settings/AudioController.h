#pragma once
// Applies the music and sound-effect settings: stops and restarts the background music as
// the music setting changes, and plays the sound effects while they are on: the click of
// every accepted button press, the win, the loss and the guard's alarm as the bus announces
// them, and the board's own moments (a step, a block's slide and drop, a splash, a switch,
// the spikes) when the pieces ask for them through PlaySound.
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
  // The board's own sounds; the win and the loss are GameWin and Gameover.
  Step = 12,
  BlockSlide = 13,
  BlockDrop = 14,
  Splash = 15,
  Switch = 16,
  Spikes = 17,
  Alarm = 18,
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
  // Plays the source of that kind from its start unless sound effects are off.
  void PlayEffect(AudioType kind);
  // For the board's pieces: the running game's audio controller plays the effect (nothing
  // happens without one).
  static void PlaySound(AudioType kind);
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

 private:
  void ApplySettings();
};

}  // namespace Vantrel::Scripts::ControllerRelated
