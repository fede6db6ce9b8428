#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace Eng {

void AnimatorSystem::Add(Animator& animator) {
  for (const auto& a : animators_)
    if (a.Get() == &animator) return;
  animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  // Emptied rather than erased: Remove may run from inside AfterRoutines.
  for (auto& a : animators_)
    if (a.Get() == &animator) a.Reset();
}

size_t AnimatorSystem::count() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                           [](const Ref<Animator>& a) { return !a.IsEmpty(); }));
}

void AnimatorSystem::AfterRoutines(Scene&) {
  // Animators enabled during this pass start with the next frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].Get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Advance(a->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
  }
  std::erase_if(animators_, [](const Ref<Animator>& a) { return a.IsEmpty(); });
}

}  // namespace Eng
