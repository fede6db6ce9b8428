// The level reader on any text: it must answer with a level or a message, never crash,
// hang or read past its input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/board/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Eng::Log::SetQuiet(true), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Vantrel::Levels::LevelLoad load = Vantrel::Levels::LevelFile::Parse(text, "fuzz.level");
  if (!load && load.error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
