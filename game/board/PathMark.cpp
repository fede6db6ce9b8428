/*
 * Lays dots along a walk and fades each one as its waypoint is reached. The dots are a pool that
 * grows and is reused by index, dot i belonging to waypoint i + 1, and shown_ tells how many
 * belong to the present walk. Show begins with Clear, which stops old fades before the dots are
 * lit again.
 */
#include "game/board/PathMark.h"

#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/ui/UiArt.h"

namespace Vantrel::Scripts::Elements {

namespace {
// Just over the tile tops, under the lit push destinations and the red cross.
constexpr float kLift = 0.03f;
}  // namespace

Eng::SceneObject& PathMark::Dot(size_t i) {
  // New dots start hidden, so none appears before Show has placed it.
  while (dots_.size() <= i) {
    Eng::SceneObject& dot = scene().CreateObject("PathDot", &transform());
    dot.transform().SetLocalEulerAngles(Eng::Vec3(90.0f, 0.0f, 0.0f));  // lying flat, facing up
    auto& s = dot.AddComponent<Eng::SpriteRenderer>();
    s.sprite = UI::Art::Circle();
    s.size = Eng::Vec2(dotSize);
    s.sortingOrder = 4;
    ComponentExtensions::Hide(&dot);
    dots_.emplace_back(&dot);
  }
  return *dots_[i].Get();
}

void PathMark::Show(const std::vector<Eng::Vec3>& waypoints) {
  Clear();
  ComponentExtensions::Show(this);
  // Four waypoints give three dots. The empty case is apart because 0 - 1 would wrap round to a
  // huge unsigned count.
  shown_ = waypoints.empty() ? 0 : waypoints.size() - 1;
  for (size_t k = 1; k < waypoints.size(); ++k) {
    Eng::SceneObject& dot = Dot(k - 1);
    dot.transform().SetPosition(waypoints[k] + Eng::Vec3(0.0f, kLift, 0.0f));
    // A dot that faded out in an earlier walk was left at alpha 0, so the alpha is set anew.
    if (auto* s = dot.GetComponent<Eng::SpriteRenderer>()) s->color = Eng::Vec4(1.0f, 1.0f, 1.0f, kAlpha);
    ComponentExtensions::Show(&dot);
  }
}

void PathMark::Reached(size_t index) {
  // Waypoint 0 has no dot, and dots past shown_ are left over from a longer walk.
  if (index == 0 || index > shown_) return;
  Eng::SceneObject* dot = dots_[index - 1].Get();
  auto* s = dot ? dot->GetComponent<Eng::SpriteRenderer>() : nullptr;
  if (!s || !dot->activeSelf()) return;
  Eng::Ref<Eng::SpriteRenderer> ref(s);
  Eng::Ref<Eng::SceneObject> obj(dot);
  Eng::TweenManager::Of(scene())
      .To<float>([ref] { return ref ? ref->color.a : 0.0f; },
                 [ref](const float& a) {
                   if (ref) ref->color.a = a;
                 },
                 0.0f, kFadeSeconds, s->LifeToken(), s)
      .OnComplete([obj] { ComponentExtensions::Hide(obj.Get()); });
}

void PathMark::Clear() {
  for (auto& d : dots_)
    if (Eng::SceneObject* dot = d.Get()) {
      // Kills by renderer, the target Reached gives its fade; a fade left running could hide a dot
      // that the next walk has lit.
      Eng::TweenManager::Of(scene()).KillTweensOf(dot->GetComponent<Eng::SpriteRenderer>());
      ComponentExtensions::Hide(dot);
    }
  shown_ = 0;
}

size_t PathMark::litCount() const {
  size_t n = 0;
  for (const auto& d : dots_)
    if (const Eng::SceneObject* dot = d.Get(); dot && dot->activeSelf()) {
      const auto* s = dot->GetComponent<Eng::SpriteRenderer>();
      // A fading dot soon falls below this limit of 0.5994 and stops counting; the small slack
      // absorbs rounding.
      if (s && s->color.a >= kAlpha * 0.999f) ++n;
    }
  return n;
}

}  // namespace Vantrel::Scripts::Elements
