/*
 * Builds tweens for a transform's position, rotation and scale by pairing a getter and a setter
 * with the scene's TweenManager. Each tween is bound to the game object's life token and tagged
 * with the transform's address, which is how Kill and IsTweening find it again. The lambdas hold a
 * raw Transform pointer, so they rely on that token to stop before the pointer dangles. A shake
 * has no single end value, so it computes a list of offsets up front and plays them through its
 * own core.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace Eng::Tweens {
namespace {

TweenManager& ManagerOf(Transform& t) { return TweenManager::Of(t.gameObject().scene()); }

template <class T>
Tween On(Transform& t, std::function<T()> get, std::function<void(const T&)> set, const T& to,
         float duration) {
  return ManagerOf(t).To<T>(std::move(get), std::move(set), to, duration, t.gameObject().LifeToken(), &t);
}

// Tweens one component of the position, with axis 0, 1 or 2 standing for x, y or z.
Tween Axis(Transform& t, int axis, bool local, float to, float duration) {
  Transform* p = &t;
  return On<float>(
      t, [p, axis, local] { return (local ? p->localPosition() : p->position())[axis]; },
      [p, axis, local](const float& v) {
        // The whole position is read afresh at every step and only one component replaced, so a
        // tween on another axis running at the same time keeps its progress.
        Vec3 pos = local ? p->localPosition() : p->position();
        pos[axis] = v;
        if (local)
          p->SetLocalPosition(pos);
        else
          p->SetPosition(pos);
      },
      to, duration);
}

// FastBeyond360 blends the three angles as plain numbers, so 0 to 720 passes 360 halfway on a
// linear ease. The other mode goes through quaternions and takes the short way: from 0 to 270
// degrees it turns 90 degrees backwards.
Tween Turn(Transform& t, const Vec3& euler, float duration, RotateMode mode, bool local) {
  Transform* p = &t;
  if (mode == RotateMode::FastBeyond360)
    return On<Vec3>(
        t, [p, local] { return local ? p->localEulerAngles() : p->eulerAngles(); },
        [p, local](const Vec3& e) {
          if (local)
            p->SetLocalEulerAngles(e);
          else
            p->SetEulerAngles(e);
        },
        euler, duration);
  return local ? RotateLocal(t, Math::Euler(euler), duration) : Rotate(t, Math::Euler(euler), duration);
}

// Picks a unit vector spread evenly over the sphere: z is uniform in -1..1 and r is the radius of
// the circle at that height, so z = 0.6 gives r = 0.8. The two draws come from the shared random
// stream, so swapping them changes every seeded shake.
Vec3 RandomDirection() {
  const float z = Random::Range(-1.0f, 1.0f);
  const float a = Random::Range(0.0f, 2.0f * Math::Pi);
  // Rounding can push 1 - z * z just below zero, and the square root would then be NaN.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(r * std::cos(a), r * std::sin(a), z);
}

// Plays a ready-made path of offsets around the rest position, reading that position only when the
// delay has passed.
class ShakeCore final : public TweenDetail::Core {
 public:
  ShakeCore(Transform& t, std::vector<Vec3> points, bool snapping)
      : transform_(&t), points_(std::move(points)), snapping_(snapping) {}

 protected:
  void Startup() override { rest_ = transform_->localPosition(); }

  void Apply(double p) override {
    // Goto runs callbacks between two Apply calls of the same step, and one of them may destroy
    // the object, so the check comes before the pointer is used.
    if (TargetGone()) {
      Kill(false);
      return;
    }
    Vec3 pos = rest_;
    // At both ends the path is skipped, so no rounding error from the blend is left in the final
    // position. With a zero duration the condition is false too, which avoids the division.
    if (p > 0.0 && p < duration) pos += OffsetAt(EaseAt(static_cast<float>(p / duration)));
    if (snapping_) pos = glm::round(pos);
    transform_->SetLocalPosition(pos);
  }

 private:
  // The path runs from the rest point through every point in turn, the last being the
  // rest point again.
  Vec3 OffsetAt(float u) const {
    const float n = static_cast<float>(points_.size());
    // Overshooting curves are held to the path. With 10 points, u = 0.25 gives x = 2.5, which is
    // halfway from points_[1] to points_[2].
    const float x = std::clamp(u, 0.0f, 1.0f) * n;
    // At u = 1 the index would equal the number of points; the limit keeps the last segment, with
    // a blend factor of 1.
    const size_t seg = std::min(points_.size() - 1, static_cast<size_t>(x));
    const Vec3 from = seg == 0 ? Vec3(0.0f) : points_[seg - 1];
    return Math::Lerp(from, points_[seg], x - static_cast<float>(seg));
  }

  Transform* transform_;
  std::vector<Vec3> points_;
  bool snapping_;
  Vec3 rest_{0.0f};
};

}  // namespace

Tween Move(Transform& t, const Vec3& to, float duration) {
  Transform* p = &t;
  return On<Vec3>(t, [p] { return p->position(); }, [p](const Vec3& v) { p->SetPosition(v); }, to, duration);
}

Tween MoveLocal(Transform& t, const Vec3& to, float duration) {
  Transform* p = &t;
  return On<Vec3>(
      t, [p] { return p->localPosition(); }, [p](const Vec3& v) { p->SetLocalPosition(v); }, to, duration);
}

Tween MoveX(Transform& t, float to, float duration) { return Axis(t, 0, false, to, duration); }
Tween MoveY(Transform& t, float to, float duration) { return Axis(t, 1, false, to, duration); }
Tween MoveZ(Transform& t, float to, float duration) { return Axis(t, 2, false, to, duration); }
Tween MoveLocalX(Transform& t, float to, float duration) { return Axis(t, 0, true, to, duration); }
Tween MoveLocalY(Transform& t, float to, float duration) { return Axis(t, 1, true, to, duration); }
Tween MoveLocalZ(Transform& t, float to, float duration) { return Axis(t, 2, true, to, duration); }

Tween Rotate(Transform& t, const Vec3& eulerDegrees, float duration, RotateMode mode) {
  return Turn(t, eulerDegrees, duration, mode, false);
}

Tween RotateLocal(Transform& t, const Vec3& eulerDegrees, float duration, RotateMode mode) {
  return Turn(t, eulerDegrees, duration, mode, true);
}

Tween Rotate(Transform& t, const Quat& to, float duration) {
  Transform* p = &t;
  return On<Quat>(t, [p] { return p->rotation(); }, [p](const Quat& q) { p->SetRotation(q); }, to, duration);
}

Tween RotateLocal(Transform& t, const Quat& to, float duration) {
  Transform* p = &t;
  return On<Quat>(
      t, [p] { return p->localRotation(); }, [p](const Quat& q) { p->SetLocalRotation(q); }, to, duration);
}

Tween Scale(Transform& t, const Vec3& to, float duration) {
  Transform* p = &t;
  return On<Vec3>(t, [p] { return p->localScale(); }, [p](const Vec3& v) { p->SetLocalScale(v); }, to, duration);
}

Tween Scale(Transform& t, float uniform, float duration) { return Scale(t, Vec3(uniform), duration); }

Tween ShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  duration = std::max(0.0f, duration);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // Only the size of the strength counts; a negative component would put the bounds of the clamp
  // below in the wrong order.
  const Vec3 reach = glm::abs(strength);
  // 10 per second over 0.5 seconds gives 5 points. At least 2 are needed: one offset plus the
  // return to rest, which also keeps count - 1 above zero for the fade.
  const int count = std::max(2, static_cast<int>(std::floor(std::max(0, vibrato) * duration + 1e-4f)));

  // Each point heads roughly back the way the last one came, turned by up to `randomness`.
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(count));
  Vec3 dir = RandomDirection();
  for (int i = 0; i < count - 1; ++i) {
    if (i > 0) {
      dir = -dir;
      // The axis is perpendicular to dir, so the random angle is exactly how far the new direction
      // strays from straight back.
      Vec3 axis = glm::cross(dir, RandomDirection());
      // A random direction nearly parallel to dir gives no usable axis. X takes its place, or Y
      // when dir itself lies close to X.
      if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, std::abs(dir.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
      dir = glm::normalize(Math::AngleAxis(Random::Range(-randomness, randomness), axis) * dir);
    }
    // With 5 points the fade runs 1, 0.75, 0.5, 0.25, and the closing zero offset completes the
    // series.
    const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
    // |dir| = 1, so every axis stays within its strength.
    points.push_back(glm::clamp(dir * reach * fade, -reach, reach));
  }
  points.push_back(Vec3(0.0f));

  auto core = std::make_shared<ShakeCore>(t, std::move(points), snapping);
  core->duration = duration;
  Tween handle = ManagerOf(t).Add(core, t.gameObject().LifeToken(), &t);
  // Set after Add, so it stands over any ease the tween had before.
  handle.SetEase(Ease::Linear);
  return handle;
}

Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  return ShakePosition(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

int Kill(Transform& t, bool complete) { return ManagerOf(t).KillTweensOf(&t, complete); }

bool IsTweening(Transform& t) { return ManagerOf(t).IsTweening(&t); }

}  // namespace Eng::Tweens
