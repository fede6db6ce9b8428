#pragma once
// The level-file sections of the puzzle pieces and the objects they build: blocks, proper
// gaps and cells a block must not enter (here), switches (GridActionPieces.cpp) and guards
// with their walls (game/agent/FieldOfViewPieces.cpp). Each piece's look is made next to
// its builder. Registered with the loader once, before the first level is read.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelFile.h"

namespace Vantrel::Board::Pieces {

void RegisterPuzzlePieces();
void RegisterSwitchPieces();
void RegisterGuardPieces();

// Shared readers for the sections (the check has passed when a builder reads them).
std::vector<Eng::Vec2i> CellsOf(const Levels::LevelSection& s, const Levels::LevelDesc& d, const std::string& key);
float NumberOf(const Levels::LevelSection& s, const Levels::LevelDesc& d, const std::string& key, float fallback,
               size_t index = 0);
bool FlagOf(const Levels::LevelSection& s, const std::string& key, bool fallback);
// "yes"/"no" check for a flag key.
bool CheckFlag(const Levels::LevelSection& s, const std::string& key, Levels::LevelChecks& checks);
// The world position of a point of the level: its local position under the level root.
Eng::Vec3 LevelPoint(const Levels::LevelDesc& d, const Levels::BoardPoint& p);

}  // namespace Vantrel::Board::Pieces
