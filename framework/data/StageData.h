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
  // The level as the stage list names it ("levels/01-pond.level"): what the player's
  // results for the stage are kept under.
  std::string name;
  bool isTutorialAvailable = false;
};

// A run of stages that teaches one thing, named on the level map. It runs from its first
// stage to the next chapter's first (or to the end of the list).
struct ChapterInfo {
  std::string name;
  int32_t firstStage = 0;
};

class StageData : public CommonData {
 public:
  StageData() { type = DataType::StageData; }

  // The order of play; CurrentLevel is a 0-based index into it.
  std::vector<StageInfo> stages;
  // In play order, the first at stage 0, each starting after the one before. Never empty once
  // the content is read: a list without chapters is one chapter.
  std::vector<ChapterInfo> chapters;
  // One level played on its own, in place of the list (a designer's --level): its wins open
  // no stage of the list.
  bool oneLevel = false;

  // The chapter that holds the stage (0 when there are none).
  size_t ChapterOf(int32_t stage) const {
    size_t c = 0;
    while (c + 1 < chapters.size() && chapters[c + 1].firstStage <= stage) ++c;
    return c;
  }
  // One past the chapter's last stage.
  int32_t ChapterEnd(size_t chapter) const {
    return chapter + 1 < chapters.size() ? chapters[chapter + 1].firstStage : static_cast<int32_t>(stages.size());
  }

  // Numbers the stages 1, 2, 3... in list order (an authoring step).
  void UpdateLevelNo() {
    for (size_t i = 0; i < stages.size(); ++i) stages[i].levelNo = static_cast<int32_t>(i + 1);
  }
};

}  // namespace ProjectUtility::Engine::Editable::DataRelated
