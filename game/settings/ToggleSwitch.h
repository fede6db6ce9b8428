#pragma once
// One on/off switch of the settings panel: it shows one set of objects when on and another
// when off, and announces each change for ToggleHandler to store.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::EnumRelated {

enum class ToggleType : int32_t { Music = 0, SFX = 1, Vibration = 2, ReduceMotion = 3 };
enum class ToggleStatus : int32_t { On = 0, Off = 1 };

}  // namespace Vantrel::Scripts::EnumRelated

namespace Vantrel::Scripts::Elements {

using EnumRelated::ToggleStatus;
using EnumRelated::ToggleType;

struct ToggleHolder {
  ToggleStatus status = ToggleStatus::On;
  std::vector<Eng::Ref<Eng::SceneObject>> objects;
};

class ToggleSwitch : public GameElement {
 public:
  ToggleType type = ToggleType::Music;
  std::vector<ToggleHolder> togglesHolder;
  ToggleStatus status = ToggleStatus::On;

  void Toggle();
  void SetOn(bool isNotNotification);
  void SetOff(bool isNotNotification);
  void SetToggle(bool toggle) { toggle ? SetOn(false) : SetOff(false); }
  ToggleType GetToggleType() const { return type; }

 private:
  const ToggleHolder* Holder(ToggleStatus s) const;
  void Apply(ToggleStatus s, bool isNotNotification);
};

}  // namespace Vantrel::Scripts::Elements
