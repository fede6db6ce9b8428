#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "framework/data/CommonData.h"

namespace ProjectUtility::Engine::Editable::DataRelated {

struct StageInfo {
  int32_t levelNo = 0;  // 1-based; filled by UpdateLevelNo, not read in play
  // The template stage creation copies onto the board. The content file names the level
  // (levelFile); whoever loads levels fills levelPrefab from it, once.
  std::shared_ptr<const Eng::Template> levelPrefab;
  std::string levelFile;
  bool isTutorialAvailable = false;
};

class StageData : public CommonData {
 public:
  StageData() { type = DataType::StageData; }

  // The order of play; CurrentLevel is a 0-based index into it.
  std::vector<StageInfo> stages;

  // Numbers the stages 1, 2, 3... in list order (an authoring step).
  void UpdateLevelNo() {
    for (size_t i = 0; i < stages.size(); ++i) stages[i].levelNo = static_cast<int32_t>(i + 1);
  }
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
