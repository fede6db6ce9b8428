#pragma once
// The shipped levels the benchmarks measure on.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// The shipped level with the largest board, columns times rows (every cell is drawn, the
// water too: what a frame costs goes with it), the one with more tiles between two of the
// same size.
inline std::string LargestBoard() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(VANTREL_SOURCE_DIR) / "content" / "levels")) files.push_back(e.path());
  std::sort(files.begin(), files.end());  // the same choice whatever order the folder lists
  std::string best;
  size_t mostCells = 0, mostTiles = 0;
  for (const fs::path& file : files) {
    auto load = Vantrel::Levels::LevelFile::Load(file.string());
    if (!load) continue;
    const size_t cells = static_cast<size_t>(load.level->width) * static_cast<size_t>(load.level->height);
    size_t tiles = 0;
    for (const auto& c : load.level->cells) tiles += c.hasTile ? 1 : 0;
    if (cells > mostCells || (cells == mostCells && tiles > mostTiles)) {
      mostCells = cells;
      mostTiles = tiles;
      best = file.string();
    }
  }
  return best;
}

}  // namespace Vantrel::Bench
