/*
 * Builds a payload by engaging the lists its mode selects; they start empty, so a sender must add
 * elements before a receiver indexes them.
 */
#include "framework/notification/NotificationParam.h"

namespace ProjectUtility::Engine::Core::NotificationRelated {

NotificationParam::NotificationParam(Mode mode) {
  // Each test stands alone, so flags combine freely: mode 5 engages floatData (5 & 1 = 1) and
  // stringData (5 & 4 = 4) but leaves doubleData absent (5 & 2 = 0).
  if (Contains(mode, Mode::intData)) intData.emplace();
  if (Contains(mode, Mode::floatData)) floatData.emplace();
  if (Contains(mode, Mode::doubleData)) doubleData.emplace();
  if (Contains(mode, Mode::stringData)) stringData.emplace();
  if (Contains(mode, Mode::gameObjectData)) gameObjectData.emplace();
  if (Contains(mode, Mode::boolData)) boolData.emplace();
  if (Contains(mode, Mode::engineObjectData)) engineObjectData.emplace();
  if (Contains(mode, Mode::objectData)) objectData.emplace();
  if (Contains(mode, Mode::vector2IntData)) vector2IntData.emplace();
  if (Contains(mode, Mode::vector2Data)) vector2Data.emplace();
  if (Contains(mode, Mode::vector3Data)) vector3Data.emplace();
  if (Contains(mode, Mode::vector3IntData)) vector3IntData.emplace();
  shouldQueue = false;
}

}  // namespace ProjectUtility::Engine::Core::NotificationRelated
