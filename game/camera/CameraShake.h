#pragma once
// Shakes the object it sits on (the level camera inside its rig) by jittering its local
// position; the rig's follow moves the parent, so both combine.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace Vantrel::Scripts::Elements {

class CameraShake : public Eng::Component {
 public:
  // The last shaker created; empty until one exists or after it is destroyed.
  static CameraShake* Instance() { return instance_; }

  Eng::Vec3 originalPos{0.0f};
  float changeFOV = 72.0f;
  float decreaseFactor = 1.0f;

  // Lasts duration / 0.3 seconds. A new shake replaces a running one.
  void ShakeCamera(float duration, float magnitude);
  void ShakeCamera(float duration, float magnitude, bool shouldChangeFOV);
  void StopShake();
  bool IsShaking() const { return shakeCo_.IsRunning(); }
  // Moves the rest point (the framing places the camera anew every frame); a running
  // shake keeps its jitter around the new rest point.
  void MoveRest(const Eng::Vec3& rest);

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  Eng::Routine ShakeCo(float duration, float magnitude);
  static inline CameraShake* instance_ = nullptr;
  Eng::RoutineHandle shakeCo_;
  bool started_ = false;
};

}  // namespace Vantrel::Scripts::Elements
