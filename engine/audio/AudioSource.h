#pragma once
// A sound in the scene. Play starts the clip from its beginning (a clip still sounding is
// restarted); a looping source plays until stopped. Disabling or destroying the source
// stops it.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Eng {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;  // starts when the object becomes active (background music)

  void Play();
  void Restart() { Play(); }
  void Stop();
  bool isPlaying() const;

  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  uint64_t playId_ = 0;
  bool loop_ = false;
  float volume_ = 1.0f;
};

}  // namespace Eng
