/*
 * A data container tagged CameraData at construction, so code holding the CommonData base can
 * identify it.
 */
#pragma once
#include "framework/data/CommonData.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

class CameraCommonData : public CommonData {
 public:
  CameraCommonData() { type = DataType::CameraData; }
  float cameraZoomInMaxValue = 0.0f;
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
