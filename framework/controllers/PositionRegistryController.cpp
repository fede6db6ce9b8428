/*
 * Stores named positions on request and answers queries by broadcasting a notification. Both
 * requests carry the name as the first string, and recording also takes the first vector.
 */
#include "framework/controllers/PositionRegistryController.h"

#include <algorithm>

#include "framework/core/ApplicationGame.h"

namespace ProjectUtility::Engine::Editable::ControllerRelated {

using Core::NotificationRelated::Mode;
using Core::NotificationRelated::NotificationParam;
using NotificationRelated::Notification;

// Storing a known name overwrites its value in the map and at its existing list index, so no
// duplicate is added and the order holds. A new name must be appended to both lists together to
// keep their indices matched.
void LocalPositionRegistry::StorePosition(const std::string& objectName, const Eng::Vec3& position) {
  auto it = positionRegistry.find(objectName);
  if (it != positionRegistry.end()) {
    it->second = position;
    auto at = std::find(objects.begin(), objects.end(), objectName);
    if (at != objects.end()) positions[static_cast<size_t>(at - objects.begin())] = position;
    return;
  }
  positionRegistry.emplace(objectName, position);
  objects.push_back(objectName);
  positions.push_back(position);
}

Eng::Vec3 LocalPositionRegistry::GetPosition(const std::string& objectName) const {
  auto it = positionRegistry.find(objectName);
  return it == positionRegistry.end() ? Eng::Vec3(0.0f) : it->second;
}

void PositionRegistryController::Init() {
  // A registry assigned beforehand is kept.
  if (!registry) registry = std::make_shared<LocalPositionRegistry>();
}

void PositionRegistryController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  if (notification != Notification::RecordPositionData && notification != Notification::FetchPositionData) return;
  // Also created here, so a request that arrives before Init still works.
  if (!registry) registry = std::make_shared<LocalPositionRegistry>();
  // Senders always fill the name (and, to record, the position); a request without them
  // is ignored rather than read past the end.
  if (!param || !param->stringData || param->stringData->empty()) return;
  const std::string& name = param->stringData->front();

  if (notification == Notification::RecordPositionData) {
    if (!param->vector3Data || param->vector3Data->empty()) return;
    registry->StorePosition(name, param->vector3Data->front());
    return;
  }

  // The answer repeats the name so receivers can match it to their query. An unknown name is still
  // answered, with the zero vector. The param is a local object, so its address is valid only
  // until this handler returns.
  NotificationParam answer(Mode::stringData | Mode::vector3Data);
  answer.vector3Data->push_back(registry->GetPosition(name));
  answer.stringData->push_back(name);
  if (auto* app = App())
    if (auto* centre = app->GetNotificationCenter()) centre->Notify(Notification::PositionData, &answer);
}

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated
