#pragma once
// Plays an AnimatorController on one object: holds the parameter values, the current state
// and the time spent in it. The animator system advances every enabled animator once per
// frame, after routines and before LateUpdate, so a parameter set in Update or in a
// routine is seen in the same frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace Eng {

struct AnimatorStateInfo {
  std::string name;            // empty when nothing plays
  float length = 0.0f;         // seconds of one pass of the state
  float normalizedTime = 0.0f;  // passes played; the integer part counts completed loops
  bool loop = false;
  bool IsName(const std::string& state) const { return !name.empty() && name == state; }
};

class Animator : public Component {
 public:
  float speed = 1.0f;          // multiplies the frame time
  bool unscaledTime = false;   // advance on real time (menus while the game clock is paused)

  // Starts the default state with every parameter at its default.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Unknown names and names of the other type are logged once per animator and ignored.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // A trigger stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;

  // Layer 0 is the only layer; any other reads as nothing playing.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  const AnimatorState* currentState() const;
  int currentStateIndex() const { return state_; }
  float stateTime() const { return time_; }  // seconds since the state was entered

  // Jumps to a state at once, keeping the parameters.
  void Play(const std::string& state, float normalizedTime = 0.0f);

  // One step of the state machine: the time moves on by dt × speed, then at most one
  // transition is taken (any-state transitions first, then the current state's, each in
  // the order they were added).
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int Parameter(const std::string& name, AnimatorParameterType type) const;
  bool Holds(const AnimatorTransition& t, float previousTime) const;
  float Normalized(float seconds) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<char> values_;  // per parameter: bool value or trigger set
  int state_ = -1;
  float time_ = 0.0f;
  mutable std::vector<std::string> warned_;
};

}  // namespace Eng
