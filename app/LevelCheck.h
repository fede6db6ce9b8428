#pragma once
// The one check of level content, shared by the game's start-up and `vantrel-level check`:
// each level is read and built exactly as stage creation reads and builds it, so a file
// that passes here is a file the game can play. Faults come back as lines
// "FILE:LINE: what is wrong".
#include <string>
#include <vector>

namespace Vantrel::App {

class LevelCheck {
 public:
  // One level file as `--level` or a stage entry would load it; `tutorial` says whether the
  // stage shows hints (then the level must carry tutorial markers).
  static std::vector<std::string> CheckLevel(const std::string& path, bool tutorial = false);
  // The content file and every level of its stage list.
  static std::vector<std::string> CheckContent(const std::string& contentFile);
};

}  // namespace Vantrel::App
