#pragma once
// Tweens of a transform. Each is bound to the transform's object (it stops quietly when the
// object is destroyed) and carries the transform's address as its id, so
//   TweenManager::Of(scene).KillTweensOf(&transform)  (or Tweens::Kill(transform))
// stops every one of them.
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace Eng::Tweens {

enum class RotateMode {
  Fast,           // the shortest way, never more than 180 degrees
  FastBeyond360,  // each Euler angle runs from its current value to the given one, so
                  // (0, 720, 0) turns twice round
};

Tween Move(Transform& t, const Vec3& to, float duration);
Tween MoveLocal(Transform& t, const Vec3& to, float duration);
// One axis only; the other two stay free for other tweens or code.
Tween MoveX(Transform& t, float to, float duration);
Tween MoveY(Transform& t, float to, float duration);
Tween MoveZ(Transform& t, float to, float duration);
Tween MoveLocalX(Transform& t, float to, float duration);
Tween MoveLocalY(Transform& t, float to, float duration);
Tween MoveLocalZ(Transform& t, float to, float duration);

// To Euler angles in degrees (world or local).
Tween Rotate(Transform& t, const Vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateLocal(Transform& t, const Vec3& eulerDegrees, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform& t, const Quat& to, float duration);
Tween RotateLocal(Transform& t, const Quat& to, float duration);

Tween Scale(Transform& t, const Vec3& to, float duration);
Tween Scale(Transform& t, float uniform, float duration);

// Jitters the local position around where it is when the shake starts and comes back to
// exactly that point. The offset never exceeds `strength` on any axis; `vibrato` is the
// number of direction changes per second, `randomness` (0..180 degrees) how far each new
// direction may stray from straight back, `fadeOut` shrinks the jitter towards the end and
// `snapping` keeps the position on whole units. The path is drawn from Eng::Random when
// the shake is made, so a seeded run shakes the same way every time. Linear by default.
Tween ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// Every tween on this transform (by its id); returns how many.
int Kill(Transform& t, bool complete = false);
bool IsTweening(Transform& t);

}  // namespace Eng::Tweens
