#pragma once
// The payload of a notification: twelve typed lists, each present only when the sender's
// mode asked for it. An absent list (std::nullopt) is not the same as an empty one.
// The sender creates the record and every receiver of that delivery reads the same object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/notification/ObjectRef.h"

namespace ProjectUtility::Engine::Core::NotificationRelated {

// Flags combined with |. intData is 0, not a bit: every mode "contains" it, so the integer
// list exists in every payload.
enum class Mode : int32_t {
  intData = 0,
  floatData = 1,
  doubleData = 2,
  stringData = 4,
  gameObjectData = 8,
  boolData = 16,
  engineObjectData = 32,
  objectData = 64,
  vector2IntData = 128,
  vector2Data = 256,
  vector3Data = 512,
  vector3IntData = 1024,
  All = 2047,
};

constexpr Mode operator|(Mode a, Mode b) { return static_cast<Mode>(static_cast<int32_t>(a) | static_cast<int32_t>(b)); }
constexpr Mode operator&(Mode a, Mode b) { return static_cast<Mode>(static_cast<int32_t>(a) & static_cast<int32_t>(b)); }
// The containment test the lists are built with: (mode & flag) == flag.
constexpr bool Contains(Mode mode, Mode flag) { return (mode & flag) == flag; }

class NotificationParam {
 public:
  NotificationParam() : NotificationParam(Mode::All) {}
  explicit NotificationParam(Mode mode);

  std::optional<std::vector<int32_t>> intData;
  std::optional<std::vector<float>> floatData;
  std::optional<std::vector<double>> doubleData;
  std::optional<std::vector<std::string>> stringData;
  std::optional<std::vector<Eng::Ref<Eng::SceneObject>>> gameObjectData;
  std::optional<std::vector<bool>> boolData;
  // Scene objects, components or assets; read back with As<T>().
  std::optional<std::vector<ObjectRef>> engineObjectData;
  // Any object; the catalogue says which kind each notification carries.
  std::optional<std::vector<ObjectRef>> objectData;
  std::optional<std::vector<Eng::Vec2i>> vector2IntData;
  std::optional<std::vector<Eng::Vec2>> vector2Data;
  std::optional<std::vector<Eng::Vec3>> vector3Data;
  std::optional<std::vector<Eng::Vec3i>> vector3IntData;

  // Set by the sender only when the notification may wait for a locked centre.
  bool shouldQueue = false;
};

}  // namespace ProjectUtility::Engine::Core::NotificationRelated
