#pragma once
// The generic tween bound to a component: it stops quietly when the component's object goes,
// and carries the component's address as its id, so
//   TweenManager::Of(scene).KillTweensOf(&component)
// stops the tweens of that one component. Modules write their shortcuts on this.
#include <functional>

#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace Eng::Tweens {

template <class T, class C>
Tween On(C& component, std::function<T()> get, std::function<void(const T&)> set, const T& to, float duration) {
  return TweenManager::Of(component.scene())
      .template To<T>(std::move(get), std::move(set), to, duration, component.gameObject().LifeToken(), &component);
}

}  // namespace Eng::Tweens
