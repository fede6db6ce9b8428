#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ProjectUtility::Engine::Core {
class ApplicationGame;
}

namespace ProjectUtility::Engine::Core::GameElementRelated {

// Base of every scene component of the game. Reaches the application root through App().
// On its first frame it calls Init(); a component that needs its own start step overrides
// Start() instead, and then Init() is not called at start.
class GameElement : public Eng::Component {
 public:
  // A free-standing activity flag; nothing in the game reads it.
  bool isInactive = false;

  // The application root, found once and shared by every component. Null when the scene
  // has no root (a bare test scene); callers that may run without one test for it.
  static ApplicationGame* App();

  virtual void Init() {}
  void SetActivity(bool value) { isInactive = value; }
  bool GetIsInactive() const { return isInactive; }

  void Start() override { Init(); }

 private:
  friend class ProjectUtility::Engine::Core::ApplicationGame;
  static void Register(ApplicationGame* root);
};

}  // namespace ProjectUtility::Engine::Core::GameElementRelated
