#pragma once
// The shipped levels the benchmarks measure on.
#include <filesystem>
#include <string>

#include "game/board/LevelFile.h"

namespace Vantrel::Bench {

// The shipped level with the most tiles.
inline std::string LargestLevel() {
  namespace fs = std::filesystem;
  std::string best;
  size_t most = 0;
  for (const auto& e : fs::directory_iterator(fs::path(VANTREL_SOURCE_DIR) / "content" / "levels")) {
    auto load = Vantrel::Levels::LevelFile::Load(e.path().string());
    if (!load) continue;
    size_t tiles = 0;
    for (const auto& c : load.level->cells) tiles += c.hasTile ? 1 : 0;
    if (tiles > most) {
      most = tiles;
      best = e.path().string();
    }
  }
  return best;
}

}  // namespace Vantrel::Bench
