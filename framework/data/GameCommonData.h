/*
 * A data container whose weak player reference owns nothing and reads empty once that object is
 * destroyed.
 */
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/data/CommonData.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

class GameCommonData : public CommonData {
 public:
  Eng::Ref<Eng::SceneObject> player;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
