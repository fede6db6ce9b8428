// The stage list and designer values (content/game.json) on any text: a refusal names
// the file and says why; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ProjectUtility::Engine::Editable::DataRelated::StageData stages;
  ProjectUtility::Engine::Editable::DataRelated::LevelCommonData progress;
  ProjectUtility::Engine::Editable::DataRelated::TimerData timers;
  std::string error;
  const bool ok = Vantrel::App::ParseGameContent(text, "/content/game.json", stages, progress, timers, error);
  if (!ok && error.find("/content/game.json") == std::string::npos) __builtin_trap();
  if (ok && stages.stages.empty()) __builtin_trap();  // an accepted list has a stage to play
  return 0;
}
