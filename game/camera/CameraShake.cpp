/*
 * Jitters the object's local position around a rest point and puts it back when the time is up.
 * The rest point is taken when a shake starts, so whatever interrupts or moves a running shake has
 * to keep it free of jitter. Starting, stopping and moving the rest point all turn on whether the
 * routine is still running.
 */
#include "game/camera/CameraShake.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace Vantrel::Scripts::Elements {
namespace {

Eng::Vec3 InsideUnitSphere() {
  // Rejection keeps the points uniform in the ball.
  for (;;) {
    // The ball fills about 52% of the cube, so a point takes about two tries on average.
    Eng::Vec3 p(Eng::Random::Range(-1.0f, 1.0f), Eng::Random::Range(-1.0f, 1.0f), Eng::Random::Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace

void CameraShake::ShakeCamera(float duration, float magnitude) {
  if (shakeCo_.IsRunning()) {
    StopRoutine(shakeCo_);
    // Undo the interrupted jitter, or its last offset would become the new rest point and
    // the camera would creep away from the rig a little with every overlapping shake.
    transform().SetLocalPosition(originalPos);
  }
  started_ = true;
  shakeCo_ = StartRoutine(ShakeCo(duration, magnitude));
}

void CameraShake::ShakeCamera(float duration, float magnitude, bool shouldChangeFOV) {
  ShakeCamera(duration, magnitude);
  if (!shouldChangeFOV) return;
  if (Eng::Camera* cam = gameObject().GetComponent<Eng::Camera>()) {
    Eng::TweenManager::Of(scene()).To<float>([cam] { return cam->fieldOfView; },
                                             [cam](const float& v) { cam->fieldOfView = v; }, changeFOV, 0.6f,
                                             cam->LifeToken(), cam);
  }
}

void CameraShake::StopShake() {
  // Before the first shake the rest point is still zero, and the glide below would pull the camera
  // onto its parent's origin.
  if (!started_) return;
  Eng::Log::Info("stop shake");
  auto& tweens = Eng::TweenManager::Of(scene());
  tweens.KillTweensOf(&transform());
  if (Eng::Camera* cam = gameObject().GetComponent<Eng::Camera>()) tweens.KillTweensOf(cam);
  StopRoutine(shakeCo_);
  Eng::Tweens::MoveLocal(transform(), originalPos, 0.2f);
}

void CameraShake::MoveRest(const Eng::Vec3& rest) {
  if (shakeCo_.IsRunning()) {
    // Only the jitter is carried over: at 1.2 around a rest of 1.0, a new rest of 3.0 gives 3.2.
    transform().SetLocalPosition(rest + (transform().localPosition() - originalPos));
    originalPos = rest;
  } else {
    // The rest point needs no update here, since ShakeCo reads the position afresh when it starts.
    transform().SetLocalPosition(rest);
  }
}

Eng::Routine CameraShake::ShakeCo(float duration, float magnitude) {
  Eng::Log::Info("shake camera");
  originalPos = transform().localPosition();
  decreaseFactor = 0.3f;
  float remaining = duration;
  while (remaining > 0.0f) {
    transform().SetLocalPosition(originalPos + InsideUnitSphere() * magnitude);
    // Time counts down at 0.3 of its real rate, so a duration of 0.3 shakes for about one second.
    remaining -= Eng::Time::deltaTime * decreaseFactor;
    co_await Eng::NextFrame{};
  }
  transform().SetLocalPosition(originalPos);
}

}  // namespace Vantrel::Scripts::Elements
