#pragma once
// The hint table shipped beside a level (NAME.hints beside NAME.level): for every state the
// level can reach at rest (keyed by BoardState), the best next move and how many moves the
// nearest win then lies away, or that no win can be reached from it. The level solver
// writes it (`vantrel-level solve --graph`); docs/levels.md describes the format.
//
// A line is a key and its choices, each with the moves to the nearest win when it is taken:
//   KEY walk N X,Y                 tap the tile X,Y (from anywhere in the state's region)
//   KEY walk N X,Y from QX,QY      the same, from the tile QX,QY
//   KEY push N QX,QY BX,BY DX,DY   standing on QX,QY: tap the block on BX,BY, then DX,DY
//   KEY push N Q B D from VX,VY    the same, the walk to Q made from the tile VX,VY
//   KEY wait N                     let the board come to rest
//   KEY none                       no win can be reached from this state
// A walk with "from" is taken from that tile, a push from its own tile Q; from anywhere else
// in the state's region the hint is the walk there first, one move more (a push with "from":
// the walk to VX,VY, then to Q).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Vantrel::Scripts::Elements {

class BoardState;

struct Hint {
  enum class Kind { NoWin, Walk, Push, Wait };
  Kind kind = Kind::NoWin;
  Eng::Vec2i cell{0};         // Walk: the tile to tap
  Eng::Vec2i block{0};        // Push: the block's tile, tapped first
  Eng::Vec2i destination{0};  // Push: where it goes (tapped second, unless the first tap pushed it)
  int movesLeft = 0;          // moves to the nearest win, this one included; 0 with NoWin
};

class HintTable {
 public:
  // NAME.level -> NAME.hints
  static std::string PathFor(const std::string& levelFile);
  // False with `error` ("LINE: what is wrong") when the text is not a table.
  bool Parse(const std::string& text, std::string& error);
  // Reads and parses the file; false with `error` naming the file.
  bool Load(const std::string& path, std::string& error);

  // The hint for the state with `key`, the character standing on `cell`; none when the
  // table does not know the state (a board changed since its table was made).
  std::optional<Hint> Find(uint64_t key, const Eng::Vec2i& cell) const;
  std::optional<Hint> Find(const BoardState& state) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Choice {
    Hint::Kind kind = Hint::Kind::NoWin;
    int moves = 0;
    Eng::Vec2i stand{0}, a{0}, b{0}, via{0};
    bool anywhere = true;  // good from anywhere in the region (no "from")
  };
  std::unordered_map<uint64_t, std::vector<Choice>> entries_;
};

}  // namespace Vantrel::Scripts::Elements
