/*
 * Runs one object's state machine over a shared, read-only controller. The controller owns the
 * parameters, states and transitions; this object keeps a state index, the time in that state and
 * one value per parameter. SetController comes first, because it sizes the values. Callers then
 * set parameters by name, and Advance moves the time on, asks Holds about the transitions and
 * switches state. Enabling registers the animator with the scene's AnimatorSystem, which drives
 * Advance.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Eng {

namespace {
// Frame times summed in floats fall a hair short of a state's end; without slack an exit
// time of 1 would fire a frame late.
constexpr float kExitSlack = 1e-4f;
}  // namespace

// Values are pushed in the controller's parameter order, so a parameter index from the controller
// also indexes values_. With a null controller the state stays -1 and nothing plays.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  state_ = -1;
  time_ = 0.0f;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters())
    values_.push_back(p.type == AnimatorParameterType::Bool && p.defaultBool ? 1 : 0);
  state_ = controller_->defaultState();
}

// Gives an index only when both name and type match. On -1 the setters do nothing and the getters
// read false. The list of warned names is mutable so that const getters can log too.
int Animator::Parameter(const std::string& name, AnimatorParameterType type) const {
  const int index = controller_ ? controller_->FindParameter(name) : -1;
  if (index >= 0 && controller_->parameters()[index].type == type) return index;
  // Once per name: a missing parameter is usually set every frame or every step.
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.push_back(name);
    const char* what = type == AnimatorParameterType::Bool ? "bool" : "trigger";
    Log::Warning("Animator on '" + gameObject().name + "': no " + what + " parameter '" + name + "'" +
                 (controller_ ? "" : " (no controller)"));
  }
  return -1;
}

void Animator::SetBool(const std::string& name, bool value) {
  const int i = Parameter(name, AnimatorParameterType::Bool);
  if (i >= 0) values_[i] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const int i = Parameter(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[i] != 0;
}

// This is a flag, not a count: setting it twice before a transition takes it still fires that
// transition once.
void Animator::SetTrigger(const std::string& name) {
  const int i = Parameter(name, AnimatorParameterType::Trigger);
  if (i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  const int i = Parameter(name, AnimatorParameterType::Trigger);
  if (i >= 0) values_[i] = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  const int i = Parameter(name, AnimatorParameterType::Trigger);
  return i >= 0 && values_[i] != 0;
}

// The bounds check also covers -1, which is what a missing controller or one without states leaves
// in state_. The pointer refers into the controller's own list.
const AnimatorState* Animator::currentState() const {
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states().size())) return nullptr;
  return &controller_->states()[state_];
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorState* s = layer == 0 ? currentState() : nullptr;
  if (!s) return info;
  info.name = s->name;
  info.length = s->length;
  info.loop = s->loop;
  info.normalizedTime = Normalized(time_);
  return info;
}

// The result is not wrapped to one pass: 2.5 seconds in a 2-second state give 1.25, one full pass
// and a quarter. Holds needs the integer part to see a loop come round.
float Animator::Normalized(float seconds) const {
  const AnimatorState* s = currentState();
  if (!s) return 0.0f;
  // A state of no length is over as soon as it is entered.
  return s->length > 0.0f ? seconds / s->length : 1.0f;
}

void Animator::Play(const std::string& state, float normalizedTime) {
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    Log::Warning("Animator on '" + gameObject().name + "': no state '" + state + "' to play");
    return;
  }
  state_ = index;
  // The start point is in passes, so 0.5 in a 2-second state starts at 1 second; negative values
  // start at 0.
  time_ = std::max(0.0f, normalizedTime) * controller_->states()[index].length;
}

// Only tests and changes nothing; Advance clears the triggers once a transition is chosen. A
// transition without conditions or exit time holds at once.
bool Animator::Holds(const AnimatorTransition& t, float previousTime) const {
  // The controller marks unusable transitions with a negative target, which must never become
  // state_.
  if (t.to < 0) return false;
  if (t.from == AnimatorTransition::kAnyState) {
    if (t.to == state_ && !t.canTransitionToSelf) return false;
  } else if (t.from != state_) {
    return false;
  }
  for (const AnimatorCondition& c : t.conditions) {
    const bool v = values_[c.parameter] != 0;
    if (c.kind == AnimatorCondition::Kind::TriggerSet ? !v : v != c.value) return false;
  }
  if (t.hasExitTime) {
    const float now = Normalized(time_);
    const AnimatorState* s = currentState();
    if (s && s->loop && t.exitTime < 1.0f) {
      // The exit point comes round on every pass; a long frame may step over it.
      const float before = Normalized(previousTime);
      // A wrap counts as reaching the exit point. With exitTime 0.9, a step from 0.85 to 1.05
      // passes it although the new fraction is only 0.05.
      const bool wrapped = std::floor(now) > std::floor(before);
      if (!wrapped && now - std::floor(now) + kExitSlack < t.exitTime) return false;
    } else if (now + kExitSlack < t.exitTime) {
      // Total passes are compared here, so an exitTime of 2 on a looping state waits for two full
      // loops.
      return false;
    }
  }
  return true;
}

void Animator::Advance(float dt) {
  if (!currentState()) return;
  const float previous = time_;
  // A negative speed runs the time backwards, but no further than the start of the state.
  time_ = std::max(0.0f, time_ + dt * speed);

  const auto& transitions = controller_->transitions();
  const AnimatorTransition* taken = nullptr;
  // Any-state transitions win over the current state's own.
  for (int pass = 0; pass < 2 && !taken; ++pass) {
    for (const AnimatorTransition& t : transitions) {
      const bool any = t.from == AnimatorTransition::kAnyState;
      if (any != (pass == 0)) continue;
      if (Holds(t, previous)) {
        taken = &t;
        break;
      }
    }
  }
  if (!taken) return;
  // Only the triggers this transition tests are used up; bools keep their values and other
  // triggers stay set.
  for (const AnimatorCondition& c : taken->conditions)
    if (c.kind == AnimatorCondition::Kind::TriggerSet) values_[c.parameter] = 0;
  state_ = taken->to;
  // Time beyond the exit point is dropped: a state left at 1.02 seconds starts the next one at 0,
  // not 0.02.
  time_ = 0.0f;
}

void Animator::OnEnable() { scene().Service<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() {
  if (auto* system = scene().FindService<AnimatorSystem>()) system->Remove(*this);
}

}  // namespace Eng
