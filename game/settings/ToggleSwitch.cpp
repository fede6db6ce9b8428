/*
 * Each change of the switch runs through Apply, which records the status, hides the objects of the
 * other state and then shows those of the new one. The game is notified last, with the switch's
 * type as the only integer. Toggle and SetToggle announce what they do, while SetOn and SetOff let
 * the caller choose.
 */
#include "game/settings/ToggleSwitch.h"

namespace Vantrel::Scripts::Elements {

void ToggleSwitch::Toggle() {
  if (status == ToggleStatus::Off)
    SetOn(false);
  else
    SetOff(false);
}

const ToggleHolder* ToggleSwitch::Holder(ToggleStatus s) const {
  for (const ToggleHolder& h : togglesHolder)
    if (h.status == s) return &h;
  return nullptr;
}

void ToggleSwitch::Apply(ToggleStatus s, bool isNotNotification) {
  status = s;
  const ToggleStatus other = s == ToggleStatus::On ? ToggleStatus::Off : ToggleStatus::On;
  if (const ToggleHolder* h = Holder(other))
    for (const auto& o : h->objects) ComponentExtensions::Hide(o);
  if (const ToggleHolder* h = Holder(s))
    for (const auto& o : h->objects) ComponentExtensions::Show(o);
  NotificationParam param(Mode::intData);
  param.intData->push_back(static_cast<int32_t>(type));
  // True means silent: the status and the objects have changed by now, and only the announcement
  // is dropped.
  if (isNotNotification) return;
  if (ApplicationGame* root = App())
    root->Notify(s == ToggleStatus::On ? Notification::ToggleOn : Notification::ToggleOff, &param);
}

void ToggleSwitch::SetOn(bool isNotNotification) { Apply(ToggleStatus::On, isNotNotification); }
void ToggleSwitch::SetOff(bool isNotNotification) { Apply(ToggleStatus::Off, isNotNotification); }

}  // namespace Vantrel::Scripts::Elements
