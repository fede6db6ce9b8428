// The save reader on any text: it never crashes, and whatever it reads is written back in
// the one file form and read again as the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/SaveGame.h"

using ProjectUtility::Engine::Editable::DataRelated::SaveGame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SaveGame defaults{2, 2, false, 0, 0, true, 40, false, true, true, 5, 0};
  SaveGame loaded = defaults;
  std::vector<std::string> defaulted;
  if (!SaveGame::FromJson(text, loaded, defaults, &defaulted)) {
    if (!(loaded == defaults)) __builtin_trap();  // a refused text leaves the record alone
    return 0;
  }
  if (defaulted.size() > 12) __builtin_trap();
  SaveGame again;
  std::vector<std::string> none;
  if (!SaveGame::FromJson(loaded.ToJson(), again, defaults, &none) || !(again == loaded) || !none.empty())
    __builtin_trap();
  return 0;
}
