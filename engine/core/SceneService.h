#pragma once

namespace Eng {

class Scene;

// A piece of the engine that takes part in the frame (physics, input, tweens, rendering).
// Services are created on first use through Scene::Service<T>() and live with the scene.
class SceneService {
 public:
  virtual ~SceneService() = default;
  virtual void BeforeFrame(Scene&) {}         // input events are dispatched here
  virtual void FixedStep(Scene&, float) {}    // after every component's FixedUpdate
  virtual void AfterRoutines(Scene&) {}       // tweens
  virtual void Render(Scene&) {}              // after LateUpdate
  virtual void AfterFrame(Scene&) {}          // after end-of-frame routines and destruction
  // Lower runs first within a phase.
  virtual int Order() const { return 0; }
};

}  // namespace Eng
