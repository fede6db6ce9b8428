#pragma once
// Advances every enabled Animator of a scene once per frame.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace Eng {

class Animator;
class Scene;

class AnimatorSystem : public SceneService {
 public:
  explicit AnimatorSystem(Scene& scene) {}

  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t count() const;

  void AfterRoutines(Scene& scene) override;
  int Order() const override { return 10; }

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace Eng
