#pragma once
// The shape of an animation state machine: parameters, states and transitions. It is data,
// built once in code and shared (std::shared_ptr<const AnimatorController>) by every
// Animator that plays it; the values of the parameters live in each Animator.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Eng {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds of one pass
  bool loop = false;
};

struct AnimatorCondition {
  enum class Kind { BoolEquals, TriggerSet };
  int parameter = -1;  // index into the controller's parameters
  Kind kind = Kind::TriggerSet;
  bool value = true;  // for BoolEquals
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // a state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // With an exit time the transition waits until the state's normalized time reaches
  // exitTime; below 1 on a looping state that point comes round on every pass.
  bool hasExitTime = false;
  float exitTime = 1.0f;
  // An any-state transition that leads to the state already playing restarts it only when
  // this is set; otherwise it is passed over (and its triggers stay set).
  bool canTransitionToSelf = false;
};

class AnimatorController;

// Returned by AddTransition / AddAnyStateTransition to add conditions in a chain.
class AnimatorTransitionBuilder {
 public:
  AnimatorTransitionBuilder(AnimatorController& controller, size_t index)
      : controller_(&controller), index_(index) {}
  AnimatorTransitionBuilder& WhenBool(const std::string& parameter, bool value);
  AnimatorTransitionBuilder& WhenTrigger(const std::string& parameter);
  AnimatorTransitionBuilder& ExitTime(float normalizedTime);
  AnimatorTransitionBuilder& ToSelf(bool allowed = true);
  AnimatorTransition& transition();

 private:
  AnimatorController* controller_;
  size_t index_;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller") : name(std::move(name)) {}

  std::string name;

  // Adding a name twice returns the first entry's index (and keeps the first definition).
  int AddBool(const std::string& parameter, bool defaultValue = false);
  int AddTrigger(const std::string& parameter);
  // The first state added is the default state until SetDefaultState says otherwise.
  int AddState(const std::string& state, float lengthSeconds, bool loop = false);
  void SetDefaultState(const std::string& state);

  // Unknown state or parameter names are logged and leave the transition unusable, so a
  // typo shows up at build time rather than as a state machine that never moves.
  AnimatorTransitionBuilder AddTransition(const std::string& from, const std::string& to);
  AnimatorTransitionBuilder AddAnyStateTransition(const std::string& to);

  int FindParameter(const std::string& parameter) const;
  int FindState(const std::string& state) const;

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }

 private:
  friend class AnimatorTransitionBuilder;
  int AddParameter(const std::string& name, AnimatorParameterType type, bool defaultValue);
  AnimatorTransitionBuilder AddTransitionFrom(int from, const std::string& to);

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::unordered_map<std::string, int> parameterIndex_;
  std::unordered_map<std::string, int> stateIndex_;
  int defaultState_ = -1;
};

}  // namespace Eng
