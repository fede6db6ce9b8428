#pragma once
// Applies the music and sound-effect settings: stops and restarts the background music as
// the music setting changes, and plays the sound effects while they are on: the click of
// every accepted button press, the win, the loss and the guard's alarm as the bus announces
// them, and the board's own moments (a step, a block's slide and drop, a splash, a switch,
// the spikes) when the pieces ask for them through PlaySound. The music fades in whenever it
// starts, instead of opening at full level on its first sample, and ducks under every sound
// effect so that the board's sounds sit clearly above it.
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
  float musicFadeIn = 2.5f;   // seconds from the fade's start to the music's own level
  float musicFadeFrom = 0.3f; // the share of its level the music starts at (heard at once)
  float duckLevel = 0.45f;    // the music's share of its level just after an effect starts
  float duckRecovery = 0.7f;  // seconds back to full level after the ducking

  // The last entry of that kind (later entries win), or null.
  const AudioInfo* GetAudioInfoAsPerType(AudioType kind) const;
  // Plays the source of that kind from its start unless sound effects are off.
  void PlayEffect(AudioType kind);
  // For the board's pieces: the running game's audio controller plays the effect (nothing
  // happens without one).
  static void PlaySound(AudioType kind);
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;
  void Update() override;
  // The music's volume now as a share of its own level (fade-in and ducking together).
  float MusicShare() const { return fade_ * duck_; }

 private:
  void ApplySettings();
  void StartFadeIn() { fade_ = musicFadeFrom; }
  Eng::AudioSource* Music() const;
  float musicLevel_ = -1.0f;  // the music source's own volume, taken when first seen
  float fade_ = 0.3f;
  float duck_ = 1.0f;
};

}  // namespace Vantrel::Scripts::ControllerRelated
