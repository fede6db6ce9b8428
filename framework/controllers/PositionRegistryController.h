#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "framework/core/Controller.h"

namespace ProjectUtility::Engine::Editable::ControllerRelated {

// Named world positions. Lookups use the map; the two lists mirror it in the order names
// were first stored (entry i of positions belongs to objects[i]).
struct LocalPositionRegistry {
  std::unordered_map<std::string, Eng::Vec3> positionRegistry;
  std::vector<std::string> objects;
  std::vector<Eng::Vec3> positions;

  void StorePosition(const std::string& objectName, const Eng::Vec3& position);
  // The zero vector for a name never stored.
  Eng::Vec3 GetPosition(const std::string& objectName) const;
};

// Records positions on RecordPositionData and answers FetchPositionData with PositionData.
class PositionRegistryController : public Core::ControllerRelated::Controller {
 public:
  PositionRegistryController() { type = ControllerType::PositionRegistryController; }

  std::shared_ptr<LocalPositionRegistry> registry;

  void Init() override;
  void OnNotificationReceived(NotificationRelated::Notification notification,
                              Core::NotificationRelated::NotificationParam* param) override;
};

}  // namespace ProjectUtility::Engine::Editable::ControllerRelated
