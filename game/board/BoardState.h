#pragma once
// The state of a level's board at rest, as the player can act on it: the board's
// configuration (every block, tile, plate, spike and star) and the region the character
// can walk to without changing anything. A walk anywhere inside the region is one move
// that leaves the board as it is, so two boards that differ only in where the character
// stands inside one region are the same state to the player, and share one key.
//
// A region ends at the cells whose visit changes the board (a plate the character presses
// by walking onto it, a star not yet taken, the target) and at the cells under a guard's
// drawn cone. The key is a hash of integers read from the board (positions to a quarter
// of a unit, turns to 5 degrees), so the desktop and the browser builds compute the same
// one. The level solver keys its search and the hint tables with it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ProjectUtility::Engine::Editable::DataRelated {
class GameData;
}

namespace Vantrel::Scripts::Elements {

class GridTile;

class BoardState {
 public:
  // Reads the live board of the level being played; `valid` is false without one.
  static BoardState Read(const ProjectUtility::Engine::Editable::DataRelated::GameData& gd);

  bool valid = false;
  uint64_t key = 0;          // the state's key: the configuration and the character's region
  std::string board;         // the configuration as text (what the key is made of, less the region)
  Eng::Vec2i cell{-1, -1};   // the character's tile (its board cell)

  // Navigation-graph nodes: the region each walkable node belongs to (-1: none, a cell
  // whose visit changes the board or a watched one), and the character's node.
  std::vector<int> regionOf;
  int characterNode = -1;
  int characterRegion = -1;  // -1 when the character stands on a cell that changes the board
  int regionCount = 0;
  // Each node's tile (its board cell; -1,-1 where no tile lies).
  std::vector<Eng::Vec2i> tileOf;
  // Nodes whose visit changes the board, and nodes under a cone.
  std::vector<char> special, watched;

  // The key as 16 hexadecimal digits, as the hint tables write it.
  std::string KeyText() const { return KeyText(key); }
  static std::string KeyText(uint64_t key);
  // Whether the character could walk to the node without changing the board.
  bool InCharacterRegion(int node) const {
    return node >= 0 && node < static_cast<int>(regionOf.size()) &&
           (node == characterNode || (characterRegion >= 0 && regionOf[static_cast<size_t>(node)] == characterRegion));
  }
};

}  // namespace Vantrel::Scripts::Elements
