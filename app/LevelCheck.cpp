#include "app/LevelCheck.h"

#include "app/GameContent.h"
#include "engine/storage/Storage.h"
#include "framework/data/StageData.h"
#include "framework/data/TimerData.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelFile.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::App {
namespace {

using namespace ProjectUtility::Engine::Editable::DataRelated;

// The line of the `nth` (0-based) occurrence of `needle` in `text`; 0 when there is none.
int LineOf(const std::string& text, const std::string& needle, size_t nth = 0) {
  size_t at = std::string::npos, from = 0;
  for (size_t i = 0; i <= nth; ++i) {
    at = text.find(needle, from);
    if (at == std::string::npos) return 0;
    from = at + needle.size();
  }
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}

}  // namespace

std::vector<std::string> LevelCheck::CheckLevel(const std::string& path, bool tutorial) {
  Levels::LevelLoad load = Levels::LevelFile::Load(path);
  if (!load) return {load.error};
  const Levels::LevelDesc& desc = *load.level;
  std::vector<std::string> faults;
  if (tutorial) {
    bool markers = false;
    for (const Levels::LevelSection& s : desc.pieces) markers = markers || s.kind == "tutorial";
    if (!markers) faults.push_back(path + ":1: the stage list shows tutorial hints here, but the level has no tutorial section");
  }
  // Building is what stage creation does next; it must hold for every checked file.
  if (!Board::LevelBuilder::Build(desc)) faults.push_back(path + ":1: the level could not be built");
  return faults;
}

std::vector<std::string> LevelCheck::CheckContent(const std::string& contentFile) {
  StageData stages;
  LevelCommonData progress;
  TimerData timers;
  std::string error;
  if (!LoadGameContent(contentFile, stages, progress, timers, error)) {
    // The same bounded read as the loader's (which has just said what is wrong if even
    // that fails), only to find the line of the fault.
    std::string text;
    Eng::Storage::ReadFile(contentFile, text, kMaxContentBytes);
    // "FILE: field: what": find the field's line so the fault reads like a level's.
    const std::string rest = error.substr(std::min(error.size(), contentFile.size() + 2));
    const std::string field = rest.substr(0, rest.find(':'));
    int line = 0;
    if (field.rfind("stages[", 0) == 0) {
      line = LineOf(text, "\"level\"", std::stoul(field.substr(7)));
    } else {
      const size_t dot = field.rfind('.');
      line = LineOf(text, "\"" + (dot == std::string::npos ? field : field.substr(dot + 1)) + "\"");
    }
    return {contentFile + ":" + std::to_string(line) + ": " + rest};
  }
  std::string text;
  Eng::Storage::ReadFile(contentFile, text, kMaxContentBytes);
  std::vector<std::string> faults;
  for (size_t i = 0; i < stages.stages.size(); ++i) {
    const StageInfo& stage = stages.stages[i];
    const int line = LineOf(text, "\"level\"", i);
    std::string level;
    const Eng::ReadResult probe = Eng::Storage::ReadFile(stage.levelFile, level, Levels::LevelFile::kMaxBytes);
    if (probe.status == Eng::ReadStatus::Missing || probe.status == Eng::ReadStatus::Unreadable) {
      faults.push_back(contentFile + ":" + std::to_string(line) + ": stage " + std::to_string(i + 1) + " names " +
                       stage.levelFile + ", which cannot be read" +
                       (probe.status == Eng::ReadStatus::Missing ? "" : " (" + probe.reason + ")"));
      continue;
    }
    for (std::string& f : CheckLevel(stage.levelFile, stage.isTutorialAvailable)) faults.push_back(std::move(f));
  }
  return faults;
}

}  // namespace Vantrel::App
