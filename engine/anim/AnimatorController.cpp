/*
 * Builds the tables an Animator plays from, turning names into indices as each entry is added.
 * Parameters and states must therefore be added before the transitions that name them. Entries are
 * only appended, so an index stays valid once given out. A name that cannot be resolved is logged
 * and gives the transition a negative target, which Animator::Holds rejects.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace Eng {

namespace {
// A transition to this state can never fire; used when a definition names something unknown.
constexpr int kBrokenTarget = -2;
}  // namespace

// A repeated name gives back the existing index, with its first type and default kept, even when
// the types differ. The map and the vector must grow together, since the index is the position in
// the vector.
int AnimatorController::AddParameter(const std::string& p, AnimatorParameterType type, bool defaultValue) {
  if (auto it = parameterIndex_.find(p); it != parameterIndex_.end()) {
    if (parameters_[it->second].type != type)
      Log::Warning("Animator controller '" + name + "': parameter '" + p + "' already exists with another type");
    return it->second;
  }
  const int index = static_cast<int>(parameters_.size());
  // A trigger's default is forced to false, so it starts unset.
  parameters_.push_back({p, type, type == AnimatorParameterType::Bool && defaultValue});
  parameterIndex_.emplace(p, index);
  return index;
}

int AnimatorController::AddBool(const std::string& p, bool defaultValue) {
  return AddParameter(p, AnimatorParameterType::Bool, defaultValue);
}

int AnimatorController::AddTrigger(const std::string& p) {
  return AddParameter(p, AnimatorParameterType::Trigger, false);
}

int AnimatorController::AddState(const std::string& state, float lengthSeconds, bool loop) {
  if (auto it = stateIndex_.find(state); it != stateIndex_.end()) {
    Log::Warning("Animator controller '" + name + "': state '" + state + "' already exists");
    return it->second;
  }
  const int index = static_cast<int>(states_.size());
  // Negative lengths become 0, which Animator treats as a state that is over on entry.
  states_.push_back({state, lengthSeconds < 0.0f ? 0.0f : lengthSeconds, loop});
  stateIndex_.emplace(state, index);
  if (defaultState_ < 0) defaultState_ = index;
  return index;
}

void AnimatorController::SetDefaultState(const std::string& state) {
  const int index = FindState(state);
  if (index < 0) {
    Log::Warning("Animator controller '" + name + "': no state '" + state + "' to make the default");
    return;
  }
  defaultState_ = index;
}

int AnimatorController::FindParameter(const std::string& p) const {
  auto it = parameterIndex_.find(p);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(const std::string& state) const {
  auto it = stateIndex_.find(state);
  return it == stateIndex_.end() ? -1 : it->second;
}

// The transition is stored even when its target is unknown, so that the returned builder has an
// entry to work on and the caller's chain still runs.
AnimatorTransitionBuilder AnimatorController::AddTransitionFrom(int from, const std::string& to) {
  AnimatorTransition t;
  t.from = from;
  t.to = FindState(to);
  if (t.to < 0) {
    Log::Warning("Animator controller '" + name + "': transition to unknown state '" + to + "'");
    t.to = kBrokenTarget;
  }
  transitions_.push_back(std::move(t));
  return AnimatorTransitionBuilder(*this, transitions_.size() - 1);
}

AnimatorTransitionBuilder AnimatorController::AddTransition(const std::string& from, const std::string& to) {
  const int f = FindState(from);
  if (f < 0) {
    Log::Warning("Animator controller '" + name + "': transition from unknown state '" + from + "'");
    // Any-state is only a placeholder source here. The next line breaks the target; without it the
    // transition could fire from every state.
    auto b = AddTransitionFrom(AnimatorTransition::kAnyState, to);
    b.transition().to = kBrokenTarget;
    return b;
  }
  return AddTransitionFrom(f, to);
}

AnimatorTransitionBuilder AnimatorController::AddAnyStateTransition(const std::string& to) {
  return AddTransitionFrom(AnimatorTransition::kAnyState, to);
}

// Looked up by index on each call, because adding another transition may reallocate the vector. A
// returned reference lasts only until then, and the controller must outlive the builder.
AnimatorTransition& AnimatorTransitionBuilder::transition() { return controller_->transitions_[index_]; }

AnimatorTransitionBuilder& AnimatorTransitionBuilder::WhenBool(const std::string& parameter, bool value) {
  AnimatorTransition& t = transition();
  const int p = controller_->FindParameter(parameter);
  if (p < 0 || controller_->parameters_[p].type != AnimatorParameterType::Bool) {
    Log::Warning("Animator controller '" + controller_->name + "': no bool parameter '" + parameter + "'");
    // Dropping just the condition would let the transition fire without it, so the whole
    // transition is disabled. Later conditions in the chain do not revive it.
    t.to = kBrokenTarget;
    return *this;
  }
  t.conditions.push_back({p, AnimatorCondition::Kind::BoolEquals, value});
  return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::WhenTrigger(const std::string& parameter) {
  AnimatorTransition& t = transition();
  const int p = controller_->FindParameter(parameter);
  if (p < 0 || controller_->parameters_[p].type != AnimatorParameterType::Trigger) {
    Log::Warning("Animator controller '" + controller_->name + "': no trigger parameter '" + parameter + "'");
    t.to = kBrokenTarget;
    return *this;
  }
  // The value is not used for triggers: Animator checks the kind first and only asks whether the
  // trigger is set.
  t.conditions.push_back({p, AnimatorCondition::Kind::TriggerSet, true});
  return *this;
}

// The time is in passes, not seconds: 0.75 on a 2-second state means 1.5 seconds. Negative values
// become 0, which is reached on entry.
AnimatorTransitionBuilder& AnimatorTransitionBuilder::ExitTime(float normalizedTime) {
  AnimatorTransition& t = transition();
  t.hasExitTime = true;
  t.exitTime = normalizedTime < 0.0f ? 0.0f : normalizedTime;
  return *this;
}

// Matters only for any-state transitions. One added from a state to itself is not held back by
// this flag.
AnimatorTransitionBuilder& AnimatorTransitionBuilder::ToSelf(bool allowed) {
  transition().canTransitionToSelf = allowed;
  return *this;
}

}  // namespace Eng
