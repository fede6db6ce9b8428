/*
 * Reads the text table of best moves for a level and answers, for a board state and the tile the
 * character stands on, which move comes next. Load reads the file and hands its text to Parse,
 * which fills entries_ with one list of choices per state key; both Find calls just read that map.
 * Parse refuses the whole text at its first bad line and leaves the table empty, so a half-read
 * table gives no answers. Find turns the stored choices into hints for the given tile, counting
 * the walks still needed, and returns the one with the fewest moves left.
 */
#include "game/board/HintTable.h"

#include <cstdio>
#include <sstream>

#include "engine/storage/Storage.h"
#include "game/board/BoardState.h"

namespace Vantrel::Scripts::Elements {
namespace {

// A table holds a few hundred lines; a file far beyond that is not one.
constexpr size_t kMaxBytes = 1024 * 1024;

// The %c catches whatever is left in the word: "3,4" converts two values and passes, while "3,4x"
// converts three and "3" one, and both fail.
bool ReadCell(std::istringstream& in, Eng::Vec2i& out) {
  std::string word;
  if (!(in >> word)) return false;
  int x = 0, y = 0;
  char tail = 0;
  if (std::sscanf(word.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return false;
  out = {x, y};
  return true;
}

// "0", "-2" and "5x" all fail. `out` may already be overwritten when this returns false.
bool ReadMoves(std::istringstream& in, int& out) {
  std::string word;
  if (!(in >> word)) return false;
  char tail = 0;
  return std::sscanf(word.c_str(), "%d%c", &out, &tail) == 1 && out > 0;
}

}  // namespace

// The ending is swapped when a file name is left before it: "levels/a.level" gives
// "levels/a.hints", but "levels/.level" gives "levels/.level.hints".
std::string HintTable::PathFor(const std::string& levelFile) {
  const std::string ext = ".level";
  const size_t slash = levelFile.find_last_of('/');
  if (levelFile.size() > ext.size() && levelFile.compare(levelFile.size() - ext.size(), ext.size(), ext) == 0 &&
      (slash == std::string::npos || slash + 1 < levelFile.size() - ext.size()))
    return levelFile.substr(0, levelFile.size() - ext.size()) + ".hints";
  return levelFile + ".hints";
}

bool HintTable::Parse(const std::string& text, std::string& error) {
  entries_.clear();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string keyText, word;
    in >> keyText;
    // Clears the table again, since the lines before the bad one are already stored.
    auto fail = [&](const std::string& what) {
      error = std::to_string(number) + ": " + what;
      entries_.clear();
      return false;
    };
    unsigned long long key = 0;
    char tail = 0;
    if (keyText.size() != 16 || std::sscanf(keyText.c_str(), "%16llx%c", &key, &tail) != 1)
      return fail("\"" + keyText + "\" is not a state key (16 hexadecimal digits)");
    if (entries_.count(key)) return fail("state " + keyText + " is listed twice");
    std::vector<Choice> choices;
    while (in >> word) {
      Choice c;
      if (word == "none") {
        c.kind = Hint::Kind::NoWin;
      } else if (word == "walk") {
        c.kind = Hint::Kind::Walk;
        if (!ReadMoves(in, c.moves) || !ReadCell(in, c.a)) return fail("walk wants moves and a cell X,Y");
        // "from X,Y": the walk is the best one only from that tile.
        const std::streampos mark = in.tellg();
        std::string from;
        if (in >> from && from == "from") {
          // A walk keeps its "from" tile in `stand`; a push needs `stand` for its own tile and
          // keeps "from" in `via`. Find depends on this difference.
          if (!ReadCell(in, c.stand)) return fail("from wants a cell X,Y");
          c.anywhere = false;
        } else {
          // The word read may be the next choice, so the stream goes back for the loop to read it.
          // clear() comes first because seekg does nothing on a failed stream.
          in.clear();
          in.seekg(mark);
        }
      } else if (word == "push") {
        c.kind = Hint::Kind::Push;
        if (!ReadMoves(in, c.moves) || !ReadCell(in, c.stand) || !ReadCell(in, c.a) || !ReadCell(in, c.b))
          return fail("push wants moves and three cells X,Y (stand, block, destination)");
        // "from X,Y": the walk to the push's tile is safe only from that tile.
        const std::streampos mark = in.tellg();
        std::string from;
        if (in >> from && from == "from") {
          if (!ReadCell(in, c.via)) return fail("from wants a cell X,Y");
          c.anywhere = false;
        } else {
          in.clear();
          in.seekg(mark);
        }
      } else if (word == "wait") {
        c.kind = Hint::Kind::Wait;
        if (!ReadMoves(in, c.moves)) return fail("wait wants moves");
      } else {
        return fail("unknown choice \"" + word + "\"");
      }
      choices.push_back(c);
    }
    if (choices.empty()) return fail("state " + keyText + " has no choice");
    // The loop refuses a mix of "none" and moves; the size test after it refuses "none none",
    // which the loop lets pass.
    const bool none = choices.front().kind == Hint::Kind::NoWin;
    for (const Choice& c : choices)
      if ((c.kind == Hint::Kind::NoWin) != none) return fail("\"none\" stands alone");
    if (none && choices.size() > 1) return fail("\"none\" stands alone");
    entries_.emplace(key, std::move(choices));
  }
  return true;
}

bool HintTable::Load(const std::string& path, std::string& error) {
  std::string text;
  const Eng::ReadResult read = Eng::Storage::ReadFile(path, text, kMaxBytes);
  if (!read) {
    // Parse does the clearing, so a file that cannot be read leaves an earlier table in place.
    error = path + ": " + (read.reason.empty() ? std::string("cannot be read") : read.reason);
    return false;
  }
  if (!Parse(text, error)) {
    error = path + ":" + error;
    return false;
  }
  return true;
}

// Example: a push with 4 moves and stand (2, 3). On (2, 3) the hint is the push, 4 left; elsewhere
// without "from" it is the walk to (2, 3), 5 left. With "from" (1, 1), a character on neither tile
// is sent to (1, 1), 6 left.
std::optional<Hint> HintTable::Find(uint64_t key, const Eng::Vec2i& cell) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  Hint best;
  bool found = false;
  for (const Choice& c : it->second) {
    Hint h;
    h.kind = c.kind;
    h.movesLeft = c.moves;
    if (c.kind == Hint::Kind::Walk) {
      h.cell = c.a;
      if (!c.anywhere && c.stand != cell) {
        h.cell = c.stand;
        h.movesLeft = c.moves + 1;
      }
    }
    if (c.kind == Hint::Kind::Push) {
      if (c.stand == cell) {
        h.block = c.a;
        h.destination = c.b;
      } else if (c.anywhere || c.via == cell) {
        // Not on the push's own tile: the walk there comes first.
        h.kind = Hint::Kind::Walk;
        h.cell = c.stand;
        h.movesLeft = c.moves + 1;
      } else {
        // The walk there is safe only from `via`: that walk first.
        h.kind = Hint::Kind::Walk;
        h.cell = c.via;
        h.movesLeft = c.moves + 2;
      }
    }
    // The first of equal choices is the solver's pick.
    if (!found || h.movesLeft < best.movesLeft) best = h;
    found = true;
  }
  return best;
}

std::optional<Hint> HintTable::Find(const BoardState& state) const {
  if (!state.valid) return std::nullopt;
  return Find(state.key, state.cell);
}

}  // namespace Vantrel::Scripts::Elements
