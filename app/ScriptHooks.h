#pragma once
// Hooks that other parts of the game register for the script runner.
#include <functional>
#include <optional>

#include "engine/core/Math.h"

namespace Vantrel::App {

// Maps a board coordinate to the world position of that cell (on the level now on the
// board); nothing when there is no such cell. The board registers it.
using CellToWorld = std::function<std::optional<Eng::Vec3>(const Eng::Vec2i& cell)>;
void SetCellToWorld(CellToWorld hook);
const CellToWorld& GetCellToWorld();

}  // namespace Vantrel::App
