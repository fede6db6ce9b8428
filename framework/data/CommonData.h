#pragma once
#include <cstdint>

#include "framework/core/GameElement.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

enum class DataType : int32_t {
  None = 0,
  GameData = 1,
  LevelData = 2,
  CameraData = 3,
  TimerData = 4,
  IdleCommonData = 5,
  StageData = 6,
};

// Base of every data container: a scene component whose fields the game reads and writes
// directly.
class CommonData : public Core::GameElementRelated::GameElement {
 public:
  DataType type = DataType::None;
  DataType GetData() const { return type; }
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
