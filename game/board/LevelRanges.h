#pragma once
// The range of every number a level file may give, and how many of a piece a level may
// hold. Each keeps a frame's cost bounded (rays a guard casts, objects on the board, how
// far the camera must stand back) and every wait finite (a walk, a turn, a gate). The
// loader refuses a value outside its range, so `vantrel-level check` and the game's start-up
// check, which load through it, hold the same ranges; docs/levels.md lists this table.
#include <string>
#include <vector>

namespace Vantrel::Levels {

struct NumberRange {
  const char* section;  // "" for the file's top level
  const char* key;
  int value;            // which value of the line, counted from 0; -1 for each of them
  float min;
  bool aboveMin;  // min itself is out of range
  float max;
  bool whole;        // whole numbers only
  const char* unit;  // "" or what the numbers count ("seconds", "degrees")

  // "above 0 and at most 64", "from -360 to 360 degrees", "a whole number from 1 to 999".
  std::string Describe() const;
  bool Holds(float v) const;
};

// At most `max` sections of a kind in a level (`key` empty), or values on one line of it.
struct CountLimit {
  const char* section;
  const char* key;
  int max;
  const char* one;   // what is counted: "guard", "number"
  const char* many;  // "guards", "numbers (128 cells)"

  // "8 guards", "one tutorial section".
  std::string Describe() const;
};

class LevelRanges {
 public:
  // Every key with a range; a key not listed takes no plain number (cells are bounded by
  // the map, flags and names are words).
  static const std::vector<NumberRange>& Numbers();
  static const NumberRange* Find(const std::string& section, const std::string& key, size_t value);
  // Each number of a colour, and each of a point's X, Y and HEIGHT, in every section.
  static const NumberRange& Colour();
  static const NumberRange& Point();
  static const std::vector<CountLimit>& Counts();
};

}  // namespace Vantrel::Levels
