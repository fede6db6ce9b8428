/*
 * Plays the refusal mark on a tile as one tween sequence: pop, shake, hold, fade, hide. The mark
 * is a single reused object, so Show ends the run before it and sets position, scale and alpha
 * afresh before queueing the steps.
 */
#include "game/board/NoWayMark.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/board/GridTile.h"

namespace Vantrel::Scripts::Elements {

void NoWayMark::Show(GridTile& tile) {
  // Left running, the earlier sequence would go on scaling and fading the mark, and its last
  // callback would hide it on the new tile.
  if (sequence_) sequence_.Kill();
  tile.StopBlink();
  Eng::Transform& t = transform();
  t.SetPosition(tile.transform().position() + Eng::Vec3(0.0f, 0.04f, 0.0f));
  t.SetLocalScale(Eng::Vec3(0.5f));
  ComponentExtensions::Show(this);
  Eng::SpriteRenderer* r = cross.Get();
  if (r) r->color.a = 1.0f;
  auto& tweens = Eng::TweenManager::Of(scene());
  sequence_ = tweens.NewSequence(LifeToken(), this);
  sequence_.Append(Eng::Tweens::Scale(t, 1.0f, 0.12f).SetEase(Eng::Ease::OutBack));
  // Side to side across the screen, as a head shakes, from whichever side the camera looks:
  // along the board's depth the shake would hardly move on screen.
  Eng::Vec3 across(1.0f, 0.0f, 0.0f);
  if (Eng::Camera* cam = Eng::Camera::main(scene())) {
    const Eng::Vec3 r = Eng::Math::Right(cam->transform().rotation());
    if (r.x * r.x + r.z * r.z > 1e-4f) across = glm::normalize(Eng::Vec3(r.x, 0.0f, r.z));
  }
  sequence_.Append(Eng::Tweens::ShakePosition(t, 0.35f, glm::abs(across) * 0.24f, 12, 0.0f, false, true));
  // The pop (0.12 s) and the shake (0.35 s) already use 0.47 s of kShownSeconds, which leaves a
  // hold of 0.43 s. With the 0.25 s fade the mark is gone after 1.15 s.
  sequence_.AppendInterval(kShownSeconds - 0.47f);
  if (r) {
    Eng::Ref<Eng::SpriteRenderer> ref(r);
    sequence_.Append(tweens.To<float>([ref] { return ref ? ref->color.a : 0.0f; },
                                      [ref](const float& a) {
                                        if (ref) ref->color.a = a;
                                      },
                                      0.0f, kFadeSeconds, r->LifeToken(), r));
  }
  Eng::Ref<NoWayMark> self(this);
  sequence_.AppendCallback([self] { ComponentExtensions::Hide(self.Get()); });
}

}  // namespace Vantrel::Scripts::Elements
