#include "game/board/BoardRest.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/board/LevelElement.h"

namespace Vantrel::Scripts::Elements {

namespace {
// To a step of `step` (no library call: the hash runs on every object, every frame).
int64_t Step(float v, float step) {
  const float q = v / step;
  return static_cast<int64_t>(q >= 0.0f ? q + 0.5f : q - 0.5f);
}
}  // namespace

uint64_t BoardRest::MotionHash(const LevelElement& level) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](int64_t v) {
    h ^= static_cast<uint64_t>(v);
    h *= 1099511628211ull;
  };
  std::vector<const Eng::Transform*> stack{&level.transform()};
  while (!stack.empty()) {
    const Eng::Transform* t = stack.back();
    stack.pop_back();
    const Eng::Vec3 p = t->position();
    mix(Step(p.x, 0.001f));
    mix(Step(p.y, 0.001f));
    mix(Step(p.z, 0.001f));
    // q and -q are one rotation: the one with w >= 0 stands for both.
    Eng::Quat r = t->rotation();
    if (r.w < 0.0f) r = -r;
    mix(Step(r.x, 0.0005f));
    mix(Step(r.y, 0.0005f));
    mix(Step(r.z, 0.0005f));
    mix(t->gameObject().activeSelf());
    for (const Eng::Transform* child : t->children()) stack.push_back(child);
  }
  return h;
}

void BoardRest::Frame(const LevelElement* level, bool inputOpen) {
  if (!level || !inputOpen) {
    Reset();
    return;
  }
  const uint64_t now = MotionHash(*level);
  still_ = started_ && now == last_ ? still_ + 1 : 0;
  last_ = now;
  started_ = true;
}

}  // namespace Vantrel::Scripts::Elements
