// The play-script reader on any text: a refusal names the file and line; nothing crashes
// or turns a number into an integer it does not fit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Vantrel::App::ScriptRunner::Command> commands;
  std::string error;
  if (!Vantrel::App::ScriptRunner::Parse(text, "fuzz.script", commands, error) && error.rfind("fuzz.script:", 0) != 0)
    __builtin_trap();
  return 0;
}
