// The command line on any words (one per line of the input): a refusal says what is
// wrong; an accepted one holds values in their ranges.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string word; std::getline(in, word);) args.push_back(word);
  Vantrel::App::CommandLine cl;
  std::string error;
  if (Vantrel::App::ParseCommandLine(args, cl, error) == Vantrel::App::ParseResult::Error) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (cl.frames < 0 || cl.seconds < 0.0 || cl.seconds != cl.seconds) __builtin_trap();
  if ((cl.windowWidth != 0 && (cl.windowWidth < 64 || cl.windowWidth > 16384))) __builtin_trap();
  (void)Vantrel::App::HelpText({"main"});
  return 0;
}
