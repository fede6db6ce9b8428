/*
 * Reads a level's text into a LevelDesc or refuses it with one FILE:LINE: message. Reader::Split
 * sorts the lines into top-level settings and sections; Run then reads the map first, as cells,
 * letters and tile checks depend on it, and after it the heights, the settings, the other sections
 * in file order and the checks of the whole level. A step that fails returns false up the chain
 * while LevelChecks keeps the message. LevelChecks also holds what the sections share: the claimed
 * cells and the map letters used. Piece kinds must be registered before a level using them is
 * parsed.
 */
#include "game/board/LevelFile.h"

#include "engine/storage/Storage.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "game/board/GridMath.h"
#include "game/board/LevelRanges.h"

namespace Vantrel::Levels {

namespace {

// Made on first use, so that piece kinds can be registered from static initialisers in other
// files.
std::map<std::string, PieceKind>& Registry() {
  static std::map<std::string, PieceKind> registry;
  return registry;
}

struct RawLine {
  int number = 0;
  std::string text;                 // the line without its comment
  std::vector<std::string> tokens;  // split on blanks, "quoted text" kept whole
};

// Keeps "//" inside quotes: in name "a//b" // note, just the note goes. After an unclosed quote
// the rest of the line stays, so that Tokenise can still find the quote.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') return line.substr(0, i);
  }
  return line;
}

// False when a quote is left open.
bool Tokenise(const std::string& text, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '"') {
      // The quotes are dropped and what stands between them becomes one token, blanks included; ""
      // gives an empty token. There is no way to write a quote inside quoted text.
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return false;
      out.push_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // A quote has a meaning only at the start of a token: ab"c d" splits into ab"c and d".
    size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return true;
}

// A plain decimal number: an optional sign, digits with at most one decimal point, and at
// least one digit ("5", "-0.25", ".5"). Hexadecimal, exponents, "inf" and "nan" are not.
bool IsDecimal(const std::string& s) {
  // A lone sign, a lone point and an empty string all end without a digit and are refused.
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  bool digit = false, point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digit = true;
    else if (s[i] == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

// Writes `out` only on success. strtof follows the C locale: where that has a decimal comma it
// stops at the point, and the test of `end` then refuses the number instead of cutting 0.25 down
// to 0. The isfinite test catches a row of digits too long for a float.
bool ParseFloat(const std::string& s, float& out) {
  if (!IsDecimal(s)) return false;
  const char* begin = s.c_str();
  char* end = nullptr;
  float v = std::strtof(begin, &end);
  if (end != begin + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// At most nine characters, the sign included, so the value fits a 32-bit int: the largest is
// 999999999. A longer number is refused and cannot overflow in atoi.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  out = std::atoi(s.c_str());
  return true;
}

// Gives -1 for a character that is no hexadecimal digit, which Colour tests for. The cast to
// unsigned char is needed because tolower is undefined for negative values.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string CellText(const Eng::Vec2i& c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// A key added here is accepted at once but still needs code that reads it. ReadTop reads most of
// these; "finalPos" and "star" are read near the end of Run.
const std::set<std::string>& TopKeys() {
  static const std::set<std::string> keys{"name", "teach", "par", "tileSize", "tileGap", "heightStep", "finalPos", "star"};
  return keys;
}

// The sections the loader itself knows, with their keys.
const std::map<std::string, std::set<std::string>>& OwnSections() {
  // "map" and "heights" list no keys because their lines are kept as raw rows and do not go
  // through CheckKeys.
  static const std::map<std::string, std::set<std::string>> sections{
      {"map", {}},
      {"heights", {}},
      {"player", {"speed", "rotationSpeed", "arrowHighlight", "arrowTransparent"}},
      {"boat", {"at", "to", "speed"}},
      {"camera", {"default", "win", "mid", "heading"}},
      {"cameraTurn", {"at", "angles", "duration"}},
      {"tile", {"at", "kind", "tutorial", "highlightColor"}},
      {"look", {"tileColor", "tileColorAlt", "targetColor", "emptyColor", "highlightColor", "waterColor"}},
  };
  return sections;
}

// Looks at the registry while a text is being split: a kind that is not registered by then makes
// its opening line fail as an unknown key.
bool IsSectionKind(const std::string& word) {
  return OwnSections().count(word) > 0 || Registry().count(word) > 0;
}

std::optional<TutorialType> TutorialByName(const std::string& name) {
  static const std::map<std::string, TutorialType> names{
      {"NONE", TutorialType::NONE},
      {"PROPER_OBSTACLE_PLACE", TutorialType::PROPER_OBSTACLE_PLACE},
      {"SELECT_OBSTACLE", TutorialType::SELECT_OBSTACLE},
      {"PUSH_OBSTACLE_PROPER", TutorialType::PUSH_OBSTACLE_PROPER},
      {"SELECT_TARGET", TutorialType::SELECT_TARGET},
      {"SELECT_SWITCH", TutorialType::SELECT_SWITCH},
  };
  auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

struct Block {
  std::string kind;
  std::string name;
  int line = 0;
  std::vector<RawLine> rows;  // map and heights: the raw lines
  LevelSection section;       // every other kind
};

// Good for one text: blocks_, top_ and the claims in checks_ are not cleared between runs. It
// fills the caller's LevelDesc as it goes, so after a failed Run that object is half filled and
// must be dropped, as Parse does.
class Reader {
 public:
  Reader(const std::string& file, LevelDesc& desc) : file_(file), desc_(desc), checks_(desc, file) {}

  bool Run(const std::string& text);
  const std::string& error() const { return checks_.error(); }

 private:
  bool Fail(int line, const std::string& message) { return checks_.Fail(line, message); }
  bool Split(const std::string& text);
  bool CheckKeys(const LevelSection& s, const std::set<std::string>& keys, const std::set<std::string>& repeatable,
                 const std::string& where);
  bool CheckRanges(const LevelSection& s);
  bool ReadMap(const Block& b);
  bool ReadHeights(const Block& b);
  bool ReadTop();
  bool ReadPlayer(const LevelSection& s);
  bool ReadBoat(const LevelSection& s);
  bool ReadCamera(const LevelSection& s);
  bool ReadCameraTurn(const LevelSection& s);
  bool ReadTile(const LevelSection& s);
  bool ReadLook(const LevelSection& s);
  bool ReadPiece(const LevelSection& s, const PieceKind& kind);

  std::string file_;
  LevelDesc& desc_;
  LevelChecks checks_;
  LevelSection top_;
  std::vector<Block> blocks_;
  int lastLine_ = 0;
};

// Inside a section the first word of a line is taken as a key until "end", even if it names a
// section. With the "end" of "player" left out before "boat", the boat's lines land in the player
// section, the boat's "end" closes it, and CheckKeys then reports the unknown key "boat".
bool Reader::Split(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RawLine raw;
    raw.number = number;
    raw.text = StripComment(line);
    if (!Tokenise(raw.text, raw.tokens)) return Fail(number, "a quote is not closed");
    if (raw.tokens.empty()) continue;
    const std::string& first = raw.tokens[0];
    if (open) {
      if (first == "end") {
        if (raw.tokens.size() > 1) return Fail(number, "\"end\" takes nothing after it");
        open = nullptr;
        continue;
      }
      if (open->kind == "map" || open->kind == "heights") {
        open->rows.push_back(raw);
        continue;
      }
      LevelEntry e;
      e.key = first;
      e.values.assign(raw.tokens.begin() + 1, raw.tokens.end());
      e.line = number;
      open->section.entries.push_back(std::move(e));
      continue;
    }
    if (first == "end") return Fail(number, "\"end\" without a section to close");
    if (IsSectionKind(first)) {
      if (raw.tokens.size() > 2) return Fail(number, "section " + Quote(first) + " takes at most a name");
      Block b;
      b.kind = first;
      b.name = raw.tokens.size() > 1 ? raw.tokens[1] : "";
      b.line = number;
      b.section.kind = b.kind;
      b.section.name = b.name;
      b.section.line = number;
      blocks_.push_back(std::move(b));
      // A pointer into a vector, which growth would make dangle. It holds because blocks_ grows
      // only here, and this point is reached only while no section is open.
      open = &blocks_.back();
      continue;
    }
    if (!TopKeys().count(first)) return Fail(number, "unknown key " + Quote(first));
    LevelEntry e;
    e.key = first;
    e.values.assign(raw.tokens.begin() + 1, raw.tokens.end());
    e.line = number;
    top_.entries.push_back(std::move(e));
  }
  // Used for errors about something the file lacks, which has no line of its own. It is 0 for an
  // empty text.
  lastLine_ = number;
  if (open) return Fail(open->line, "section " + Quote(open->kind) + " has no \"end\"");
  return true;
}

// Refusing a key given twice is what lets the readers use LevelSection::Find, which returns the
// first match: no second line can be overlooked. Keys in `repeatable` must be walked in a loop
// instead, as Run does with "star".
bool Reader::CheckKeys(const LevelSection& s, const std::set<std::string>& keys,
                       const std::set<std::string>& repeatable, const std::string& where) {
  std::set<std::string> seen;
  for (const LevelEntry& e : s.entries) {
    if (!keys.count(e.key)) return Fail(e.line, "unknown key " + Quote(e.key) + " in " + where);
    if (!seen.insert(e.key).second && !repeatable.count(e.key))
      return Fail(e.line, Quote(e.key) + " is given twice in " + where);
  }
  return true;
}

// Every number against its range, before the section is read: a value that is not a plain
// decimal is left to the reader of its key, which says what the key takes.
bool Reader::CheckRanges(const LevelSection& s) {
  const std::string in = s.kind.empty() ? std::string() : " in " + Quote(s.kind);
  for (const LevelEntry& e : s.entries) {
    for (size_t i = 0; i < e.values.size(); ++i) {
      // Ranges are looked up by section kind, key and position. The top-level settings have no
      // kind, so they are looked up under an empty one.
      const NumberRange* range = LevelRanges::Find(s.kind, e.key, i);
      float v = 0.0f;
      if (!range || !ParseFloat(e.values[i], v) || range->Holds(v)) continue;
      // Positions are counted from 1 in the message: a bad blue in a colour of four numbers is
      // "value 3".
      const std::string what = range->value < 0 && e.values.size() == 1
                                   ? Quote(e.key)
                                   : "value " + std::to_string(i + 1) + " of " + Quote(e.key);
      return Fail(e.line, what + in + " must be " + range->Describe());
    }
    // These limits cap the values on one line. Limits with an empty key cap the number of
    // sections, and Run applies those.
    for (const CountLimit& limit : LevelRanges::Counts())
      if (s.kind == limit.section && e.key == limit.key && e.values.size() > static_cast<size_t>(limit.max))
        return Fail(e.line, Quote(e.key) + in + " takes at most " + limit.Describe());
  }
  return true;
}

bool Reader::ReadMap(const Block& b) {
  // Both sides are tested against kMaxMapSide before the cells are allocated, so a huge map costs
  // no more than its text.
  if (b.rows.empty()) return Fail(b.line, "the map has no rows");
  if (static_cast<int>(b.rows.size()) > LevelFile::kMaxMapSide)
    return Fail(b.line, "the map has more than " + std::to_string(LevelFile::kMaxMapSide) + " rows");
  std::vector<std::string> rows;
  for (const RawLine& r : b.rows) {
    std::string cells;
    // The tokens are joined again, so blanks between cells do not matter: "S . T" and "S.T" are
    // the same three cells.
    for (const std::string& t : r.tokens) cells += t;
    rows.push_back(cells);
  }
  int width = static_cast<int>(rows[0].size());
  if (width > LevelFile::kMaxMapSide)
    return Fail(b.rows[0].number, "the map is wider than " + std::to_string(LevelFile::kMaxMapSide) + " cells");
  for (size_t i = 0; i < rows.size(); ++i)
    if (static_cast<int>(rows[i].size()) != width)
      return Fail(b.rows[i].number, "this map row has " + std::to_string(rows[i].size()) + " cells, the first has " +
                                        std::to_string(width));
  desc_.width = width;
  desc_.height = static_cast<int>(rows.size());
  // A fresh CellDesc has no tile, which makes it water; that is why '~' has nothing to set below.
  desc_.cells.assign(static_cast<size_t>(desc_.width * desc_.height), CellDesc{});
  int starts = 0, targets = 0;
  for (int row = 0; row < desc_.height; ++row) {
    // With 5 rows the first line is y = 4 and the last one y = 0. ReadHeights must turn its rows
    // the same way.
    int y = desc_.height - 1 - row;  // the top line of the map is the far side of the board
    for (int x = 0; x < width; ++x) {
      char c = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
      CellDesc& cell = desc_.cell(x, y);
      cell.symbol = c;
      int line = b.rows[static_cast<size_t>(row)].number;
      switch (c) {
        case '~':
          break;
        case '.':
          cell.hasTile = true;
          break;
        case '*':
          cell.hasTile = true;
          cell.star = true;
          break;
        case '#':
          cell.hasTile = true;
          cell.kind = GridType::Empty;
          break;
        case 'S':
          cell.hasTile = true;
          desc_.start = {x, y};
          if (++starts > 1) return Fail(line, "a second start \"S\" at " + CellText({x, y}));
          break;
        case 'T':
          cell.hasTile = true;
          cell.kind = GridType::Target;
          desc_.target = {x, y};
          if (++targets > 1) return Fail(line, "a second target \"T\" at " + CellText({x, y}));
          break;
        default:
          // A letter makes an ordinary tile and records its cell. A section that names the letter
          // gets all of these cells from LevelChecks::Cells, and a letter that no section names
          // fails at the end of Run.
          if (c >= 'a' && c <= 'z') {
            cell.hasTile = true;
            cell.letter = c;
            desc_.letters[c].push_back({x, y});
            break;
          }
          return Fail(line, std::string("unknown map symbol '") + c + "' at " + CellText({x, y}));
      }
    }
  }
  if (!starts) return Fail(b.line, "the map has no start \"S\"");
  if (!targets) return Fail(b.line, "the map has no target \"T\"");
  return true;
}

// Needs the map to have been read, as it compares sizes and asks for tiles. '.' and '~' both mean
// 0 steps, so a copy of the map with digits put in for the raised tiles will do. One character per
// cell limits a tile to 9 steps.
bool Reader::ReadHeights(const Block& b) {
  if (static_cast<int>(b.rows.size()) != desc_.height)
    return Fail(b.line, "the heights have " + std::to_string(b.rows.size()) + " rows, the map has " +
                            std::to_string(desc_.height));
  for (int row = 0; row < desc_.height; ++row) {
    const RawLine& r = b.rows[static_cast<size_t>(row)];
    std::string cells;
    for (const std::string& t : r.tokens) cells += t;
    if (static_cast<int>(cells.size()) != desc_.width)
      return Fail(r.number, "this heights row has " + std::to_string(cells.size()) + " cells, the map has " +
                                std::to_string(desc_.width));
    int y = desc_.height - 1 - row;
    for (int x = 0; x < desc_.width; ++x) {
      char c = cells[static_cast<size_t>(x)];
      int steps = 0;
      if (c >= '0' && c <= '9') {
        steps = c - '0';
      } else if (c != '.' && c != '~') {
        return Fail(r.number, std::string("height '") + c + "' at " + CellText({x, y}) + " is not a digit");
      }
      // A '0' on water is accepted, because it changes nothing; a height above 0 there is refused.
      if (steps && !desc_.cell(x, y).hasTile)
        return Fail(r.number, "a height on water at " + CellText({x, y}));
      desc_.cell(x, y).heightSteps = steps;
    }
  }
  return true;
}

bool Reader::ReadTop() {
  // "finalPos" and "star" have their keys and ranges checked here too, but their values wait until
  // Run has read the sections.
  if (!CheckKeys(top_, TopKeys(), {"star"}, "the level") || !CheckRanges(top_)) return false;
  for (const LevelEntry& e : top_.entries) {
    if (e.key == "name") {
      if (e.values.size() != 1) return Fail(e.line, "\"name\" takes one value (quote a name with blanks)");
      desc_.name = e.values[0];
    } else if (e.key == "teach") {
      if (e.values.size() != 1) return Fail(e.line, "\"teach\" takes one value (quote a line with blanks)");
      // Shown in a bubble above the board, whose room is two lines of a phone's width.
      if (e.values[0].empty() || e.values[0].size() > kTeachLineLength)
        return Fail(e.line, "\"teach\" takes a line of 1 to " + std::to_string(kTeachLineLength) + " characters");
      desc_.teach = e.values[0];
    } else if (e.key == "par") {
      float v = 0.0f;
      if (e.values.size() != 1 || !checks_.Number(e, 0, v)) return Fail(e.line, "\"par\" takes one whole number");
      desc_.par = static_cast<int>(v);
    } else if (e.key == "tileSize") {
      // When Number fails, its own message has already been kept and the one below is ignored. The
      // text below therefore shows just for extra values.
      if (!checks_.Number(e, 0, desc_.tileSize) || e.values.size() != 1)
        return Fail(e.line, "\"tileSize\" takes one number");
    } else if (e.key == "tileGap") {
      float g[2];
      if (e.values.size() == 1) {
        if (!checks_.Number(e, 0, g[0])) return false;
        g[1] = g[0];
      } else if (!checks_.Numbers(e, 2, g)) {
        return false;
      }
      // The walking grid has square cells: one pitch for both axes.
      if (g[0] != g[1]) return Fail(e.line, "\"tileGap\" must be the same along x and z");
      desc_.gap = {g[0], g[1]};
    } else if (e.key == "heightStep") {
      if (!checks_.Number(e, 0, desc_.heightStep) || e.values.size() != 1)
        return Fail(e.line, "\"heightStep\" takes one number");
    }
  }
  // The board finds the tile of a cell within 0.5 of the cell's centre: a neighbouring
  // tile that near would be taken for it (and a tile's coordinate lost).
  if (desc_.tileSize * 0.5f + desc_.gap.x <= Board::kTileReach + 1e-5f) {
    const LevelEntry* gap = top_.Find("tileGap");
    const LevelEntry* size = top_.Find("tileSize");
    std::ostringstream m;
    m << "tiles this close let a neighbouring tile reach within " << Board::kTileReach
      << " of a cell's centre: tileSize / 2 + tileGap must be above " << Board::kTileReach << " (it is "
      << desc_.tileSize * 0.5f + desc_.gap.x << ")";
    return Fail(gap ? gap->line : size ? size->line : 1, m.str());
  }
  return true;
}

// Nothing here is required: a key left out keeps the value LevelDesc starts with. CheckKeys has
// refused other keys, so there is no branch for them.
bool Reader::ReadPlayer(const LevelSection& s) {
  for (const LevelEntry& e : s.entries) {
    if (e.key == "speed" || e.key == "rotationSpeed") {
      float v = 0;
      if (e.values.size() != 1 || !checks_.Number(e, 0, v)) return Fail(e.line, Quote(e.key) + " takes one number");
      (e.key == "speed" ? desc_.player.speed : desc_.player.rotationSpeed) = v;
    } else if (e.key == "arrowHighlight") {
      if (!checks_.Colour(e, desc_.player.arrowHighlight)) return false;
    } else if (e.key == "arrowTransparent") {
      if (!checks_.Colour(e, desc_.player.arrowTransparent)) return false;
    }
  }
  return true;
}

bool Reader::ReadBoat(const LevelSection& s) {
  const LevelEntry* at = s.Find("at");
  const LevelEntry* end = s.Find("to");
  if (!at) return Fail(s.line, "the boat has no \"at\"");
  if (!end) return Fail(s.line, "the boat has no \"to\"");
  if (!checks_.Point(*at, desc_.boat.at) || !checks_.Point(*end, desc_.boat.end)) return false;
  if (const LevelEntry* sp = s.Find("speed")) {
    if (sp->values.size() != 1 || !checks_.Number(*sp, 0, desc_.boat.speed))
      return Fail(sp->line, "\"speed\" takes one number");
  }
  // The boat floats: the cell it starts on, when on the map, must be water.
  Eng::Vec2i c{static_cast<int>(std::lround(desc_.boat.at.cell.x)), static_cast<int>(std::lround(desc_.boat.at.cell.y))};
  // The boat may start between cells, so its point is rounded to the nearest one: 2.6 and 4.2 give
  // the cell (3, 4). OnMap must be asked first, since a boat outside the map has no cell to look
  // at.
  if (desc_.OnMap(c.x, c.y) && desc_.cell(c.x, c.y).hasTile)
    return Fail(at->line, "the boat at " + CellText(c) + " stands on a tile, not on water");
  return true;
}

bool Reader::ReadCamera(const LevelSection& s) {
  const LevelEntry* def = s.Find("default");
  if (!def) return Fail(s.line, "the camera has no \"default\" anchor");
  if (!checks_.Point(*def, desc_.camera.levelDefault)) return false;
  // Set before "win" is read, so a camera without that key uses the default anchor for the win as
  // well. "mid" falls back to the board's centre, which Run has already put there.
  desc_.camera.win = desc_.camera.levelDefault;
  if (const LevelEntry* win = s.Find("win"))
    if (!checks_.Point(*win, desc_.camera.win)) return false;
  if (const LevelEntry* mid = s.Find("mid"))
    if (!checks_.Point(*mid, desc_.camera.mid)) return false;
  if (const LevelEntry* h = s.Find("heading")) {
    // No value or more than one gives an empty string, which then fails like a wrong word.
    const std::string v = h->values.size() == 1 ? h->values[0] : std::string();
    if (v == "fixed") desc_.camera.headingFixed = true;
    else if (v != "best") return Fail(h->line, "\"heading\" takes best or fixed");
  }
  return true;
}

// One section can cover several cells: with a map letter in "at", a turn is stored for each cell
// of that letter, all with the same angles and duration.
bool Reader::ReadCameraTurn(const LevelSection& s) {
  const LevelEntry* at = s.Find("at");
  const LevelEntry* angles = s.Find("angles");
  if (!at) return Fail(s.line, "the camera turn has no \"at\"");
  if (!angles) return Fail(s.line, "the camera turn has no \"angles\"");
  float a[3];
  if (!checks_.Numbers(*angles, 3, a)) return false;
  float duration = 0.5f;
  if (const LevelEntry* d = s.Find("duration")) {
    if (d->values.size() != 1 || !checks_.Number(*d, 0, duration)) return Fail(d->line, "\"duration\" takes one number");
  }
  std::vector<Eng::Vec2i> cells;
  if (!checks_.Cells(*at, cells)) return false;
  for (const Eng::Vec2i& c : cells) {
    if (!checks_.NeedTile(c, at->line, "a camera turn")) return false;
    if (!checks_.Claim(c, "cameraTurn", at->line, "a camera turn")) return false;
    desc_.cameraTurns.push_back({c, {a[0], a[1], a[2]}, duration, s.line});
  }
  return true;
}

// `t` is filled once and then stored for each cell that "at" names. Without "kind", t.kind stays
// empty and the cells keep the kind the map gave them.
bool Reader::ReadTile(const LevelSection& s) {
  const LevelEntry* at = s.Find("at");
  if (!at) return Fail(s.line, "the tile has no \"at\"");
  TileDesc t;
  t.line = s.line;
  if (const LevelEntry* k = s.Find("kind")) {
    if (k->values.size() != 1) return Fail(k->line, "\"kind\" takes one of Walkable, Empty, NonWalkable");
    const std::string& v = k->values[0];
    if (v == "Walkable") t.kind = GridType::Walkable;
    else if (v == "Empty") t.kind = GridType::Empty;
    // Nobody walks on it and no block is pushed onto it: an unusable tile, by its other name
    // (a tile that looked like floor and could not be walked on would lie to the player).
    else if (v == "NonWalkable") t.kind = GridType::Empty;
    else return Fail(k->line, "unknown tile kind " + Quote(v) + " (Walkable, Empty or NonWalkable)");
  }
  if (const LevelEntry* tu = s.Find("tutorial")) {
    auto type = tu->values.size() == 1 ? TutorialByName(tu->values[0]) : std::nullopt;
    if (!type) return Fail(tu->line, "unknown tutorial step " + Quote(tu->values.empty() ? "" : tu->values[0]));
    t.tutorial = *type;
  }
  if (const LevelEntry* hc = s.Find("highlightColor")) {
    Eng::Vec4 c;
    if (!checks_.Colour(*hc, c)) return false;
    t.highlightColor = c;
  }
  std::vector<Eng::Vec2i> cells;
  if (!checks_.Cells(*at, cells)) return false;
  for (const Eng::Vec2i& c : cells) {
    if (!checks_.NeedTile(c, at->line, "a tile setting")) return false;
    if (!checks_.Claim(c, "tile", at->line, "a tile setting")) return false;
    // Just the kind is protected: a tutorial step or a highlight colour may be set on the start
    // and the target. Another kind on the target would wipe out the GridType::Target that ReadMap
    // gave it.
    if (t.kind && (c == desc_.start || c == desc_.target))
      return Fail(at->line, "the start and the target keep their kind; " + CellText(c) + " cannot change it");
    t.cell = c;
    desc_.tiles.push_back(t);
    // Written to the cell as well, because the star check in Run and the level builder look at the
    // cell's kind and not at desc_.tiles.
    if (t.kind) desc_.cell(c.x, c.y).kind = *t.kind;
  }
  return true;
}

bool Reader::ReadLook(const LevelSection& s) {
  LookDesc& l = desc_.look;
  // at() below throws for a key missing from this map. CheckKeys has let through just the keys
  // OwnSections lists for "look", so a new colour must be added in both places.
  std::map<std::string, Eng::Vec4*> slots{{"tileColor", &l.tileColor},     {"tileColorAlt", &l.tileColorAlt},
                                          {"targetColor", &l.targetColor}, {"emptyColor", &l.emptyColor},
                                          {"highlightColor", &l.highlightColor}, {"waterColor", &l.waterColor}};
  for (const LevelEntry& e : s.entries)
    if (!checks_.Colour(e, *slots.at(e.key))) return false;
  return true;
}

bool Reader::ReadPiece(const LevelSection& s, const PieceKind& kind) {
  for (const std::string& key : kind.required)
    if (!s.Find(key)) return Fail(s.line, Quote(s.kind) + " has no " + Quote(key));
  // Runs while sections are still being read, so it can count on the map, the heights, the
  // settings and the sections above it, but not on those further down. What needs the whole level
  // belongs in checkWhole.
  if (kind.check && !kind.check(s, desc_, checks_)) return false;
  // Kept in file order, which is also the order in which the level builder builds the pieces.
  desc_.pieces.push_back(s);
  return true;
}

bool Reader::Run(const std::string& text) {
  if (!Split(text)) return false;
  // The map first: everything else is placed on it.
  const Block* map = nullptr;
  const Block* heights = nullptr;
  for (const Block& b : blocks_) {
    // Points at the variable this block would fill, so one test for a second section serves both
    // kinds. The blocks can be kept by address because blocks_ no longer grows after Split.
    const Block** slot = b.kind == "map" ? &map : b.kind == "heights" ? &heights : nullptr;
    if (!slot) continue;
    if (*slot) return Fail(b.line, "a second " + Quote(b.kind) + " section");
    if (!b.name.empty()) return Fail(b.line, Quote(b.kind) + " takes no name");
    *slot = &b;
  }
  if (!map) return Fail(lastLine_ ? 1 : 0, "the level has no map");
  if (!ReadMap(*map)) return false;
  // Half-way between the first and the last cell: a 7 by 5 map gives (3, 2). It must stand before
  // ReadCamera, which may replace it.
  desc_.camera.mid = {{(desc_.width - 1) * 0.5f, (desc_.height - 1) * 0.5f}, 0.0f};
  if (heights && !ReadHeights(*heights)) return false;
  if (!ReadTop()) return false;

  std::map<std::string, int> singles;
  for (const Block& b : blocks_) {
    if (b.kind == "map" || b.kind == "heights") continue;
    const LevelSection& s = b.section;
    auto own = OwnSections().find(b.kind);
    // These kinds may appear once and take no name. "cameraTurn", "tile" and the pieces may be
    // repeated and named.
    bool single = b.kind == "player" || b.kind == "boat" || b.kind == "camera" || b.kind == "look";
    if (single) {
      if (singles.count(b.kind)) return Fail(b.line, "a second " + Quote(b.kind) + " section");
      singles[b.kind] = b.line;
      if (!b.name.empty()) return Fail(b.line, Quote(b.kind) + " takes no name");
    }
    std::string where = b.name.empty() ? Quote(b.kind) : Quote(b.kind + " " + b.name);
    if (own != OwnSections().end()) {
      if (!CheckKeys(s, own->second, {}, where) || !CheckRanges(s)) return false;
      // ReadLook takes what is left over, so a new kind in OwnSections needs an arm of its own
      // here or it would be read as a look.
      bool ok = b.kind == "player"       ? ReadPlayer(s)
                : b.kind == "boat"       ? ReadBoat(s)
                : b.kind == "camera"     ? ReadCamera(s)
                : b.kind == "cameraTurn" ? ReadCameraTurn(s)
                : b.kind == "tile"       ? ReadTile(s)
                                         : ReadLook(s);
      if (!ok) return false;
      continue;
    }
    // Cannot be null: Split opens a section only for the loader's own kinds and registered ones,
    // and a registration is not removed.
    const PieceKind* kind = LevelFile::FindPiece(b.kind);
    if (!CheckKeys(s, kind->keys, kind->repeatable, where) || !CheckRanges(s)) return false;
    if (!ReadPiece(s, *kind)) return false;
  }
  // Counts whole sections. The error names the first one over the limit: with a limit of 4, the
  // fifth.
  for (const CountLimit& limit : LevelRanges::Counts()) {
    if (*limit.key) continue;
    int count = 0;
    for (const Block& b : blocks_)
      if (b.kind == limit.section && ++count > limit.max)
        return Fail(b.line, "a level holds at most " + limit.Describe());
  }
  // "player" and "look" may be missing and then keep their defaults; the boat and the camera may
  // not.
  if (!singles.count("boat")) return Fail(lastLine_, "the level has no boat");
  if (!singles.count("camera")) return Fail(lastLine_, "the level has no camera anchor (section \"camera\")");

  // Stars: from the map and from "star" lines.
  for (int y = 0; y < desc_.height; ++y)
    for (int x = 0; x < desc_.width; ++x)
      if (desc_.cell(x, y).star && !checks_.Claim({x, y}, "star", map->line, "a star")) return false;
  bool finalPos = false;
  for (const LevelEntry& e : top_.entries) {
    if (e.key == "finalPos") {
      if (!checks_.Point(e, desc_.finalPos)) return false;
      finalPos = true;
    } else if (e.key == "star") {
      std::vector<Eng::Vec2i> cells;
      if (!checks_.Cells(e, cells)) return false;
      for (const Eng::Vec2i& c : cells) {
        if (!checks_.NeedTile(c, e.line, "a star")) return false;
        // The map's own stars were claimed above under the same slot, so a "star" line naming a
        // '*' cell is refused as a clash, as are two lines naming one cell.
        if (!checks_.Claim(c, "star", e.line, "a star")) return false;
        desc_.cell(c.x, c.y).star = true;
      }
    }
  }
  if (!finalPos) return Fail(lastLine_, "the level has no \"finalPos\"");
  // Must follow both sources of stars and the tile sections: a '*' on the map is fine by itself,
  // yet a "tile" section may have made its cell Empty since.
  for (int y = 0; y < desc_.height; ++y)
    for (int x = 0; x < desc_.width; ++x) {
      const CellDesc& c = desc_.cell(x, y);
      if (!c.star) continue;
      if (c.kind == GridType::Empty) return Fail(map->line, "a star on the unusable tile at " + CellText({x, y}));
      if (Eng::Vec2i(x, y) == desc_.start)
        return Fail(map->line, "a star on the start tile " + CellText({x, y}) + " would be collected only on the way back");
    }
  // By now the pieces, the stars and the tile kinds are all in place, so checks between pieces can
  // be made. It comes before the letter check so that a letter named only in checkWhole still
  // counts as used.
  for (const LevelSection& piece : desc_.pieces) {
    const PieceKind* kind = LevelFile::FindPiece(piece.kind);
    if (kind && kind->checkWhole && !kind->checkWhole(piece, desc_, checks_)) return false;
  }
  // Catches a mistyped letter, which would otherwise leave a plain tile where a piece was meant.
  // The cell reported is the letter's first in reading order, the topmost row first.
  for (const auto& [letter, cells] : desc_.letters)
    if (!checks_.usedLetters().count(letter))
      return Fail(map->line, std::string("map letter '") + letter + "' marks " + CellText(cells[0]) +
                                 " but no piece names it");
  return true;
}

}  // namespace

// Gives null when the key is missing. The pointer leads into `entries` and holds only as long as
// that list is not changed.
const LevelEntry* LevelSection::Find(const std::string& key) const {
  for (const LevelEntry& e : entries)
    if (e.key == key) return &e;
  return nullptr;
}

// Keeps the first message and drops later ones, so the most exact error survives while callers
// further up fail with broader ones. It returns false so that a check can end with "return
// Fail(...)".
bool LevelChecks::Fail(int line, const std::string& message) {
  if (error_.empty()) error_ = file_ + ":" + std::to_string(line) + ": " + message;
  return false;
}

// Adds to `out` without clearing it. A single letter from a to z stands for all map cells that
// carry it; two whole numbers stand for one cell. Cells from either form lie on the map, which the
// callers rely on when they look the cell up.
bool LevelChecks::Cells(const LevelEntry& e, std::vector<Eng::Vec2i>& out) {
  if (e.values.size() == 1 && e.values[0].size() == 1 && e.values[0][0] >= 'a' && e.values[0][0] <= 'z') {
    char letter = e.values[0][0];
    auto it = desc_.letters.find(letter);
    if (it == desc_.letters.end())
      return Fail(e.line, std::string("no map cell carries the letter '") + letter + "'");
    // Marked even if the caller refuses the cells afterwards; that does no harm, since the level
    // has failed by then.
    usedLetters_.insert(letter);
    out.insert(out.end(), it->second.begin(), it->second.end());
    return true;
  }
  int x = 0, y = 0;
  if (e.values.size() != 2 || !ParseInt(e.values[0], x) || !ParseInt(e.values[1], y))
    return Fail(e.line, Quote(e.key) + " takes a map letter or a coordinate \"X Y\"");
  if (!desc_.OnMap(x, y))
    return Fail(e.line, "the coordinate " + CellText({x, y}) + " is off the map (" + std::to_string(desc_.width) + " x " +
                            std::to_string(desc_.height) + ")");
  out.push_back({x, y});
  return true;
}

// Leaves `out` as it was on failure, so a default set before the call survives. `index` counts
// from 0, the message from 1.
bool LevelChecks::Number(const LevelEntry& e, size_t index, float& out) {
  if (index >= e.values.size() || !ParseFloat(e.values[index], out))
    return Fail(e.line, Quote(e.key) + " needs a number as value " + std::to_string(index + 1));
  return true;
}

// `out` must have room for `count` floats. Fewer or more values than `count` are refused before
// the first one is read.
bool LevelChecks::Numbers(const LevelEntry& e, size_t count, float* out) {
  if (e.values.size() != count) return Fail(e.line, Quote(e.key) + " takes " + std::to_string(count) + " numbers");
  for (size_t i = 0; i < count; ++i)
    if (!Number(e, i, out[i])) return false;
  return true;
}

// X and Y may be fractions and may lie off the map, since the boat and the camera stand beside the
// board; LevelRanges::Point sets how far. A missing HEIGHT is 0.
bool LevelChecks::Point(const LevelEntry& e, BoardPoint& out) {
  if (e.values.size() != 2 && e.values.size() != 3)
    return Fail(e.line, Quote(e.key) + " takes a board point \"X Y\" or \"X Y HEIGHT\"");
  float v[3] = {0, 0, 0};
  for (size_t i = 0; i < e.values.size(); ++i)
    if (!Number(e, i, v[i])) return false;
  for (float f : v)
    if (!LevelRanges::Point().Holds(f))
      return Fail(e.line, Quote(e.key) + " lies too far from the board: X, Y and HEIGHT must each be " +
                              LevelRanges::Point().Describe());
  out = {{v[0], v[1]}, v[2]};
  return true;
}

bool LevelChecks::Colour(const LevelEntry& e, Eng::Vec4& out) {
  if (e.values.size() == 1 && !e.values[0].empty() && e.values[0][0] == '#') {
    const std::string& h = e.values[0];
    // The length is fixed before the loop, which keeps its index into `c` at 3 or below.
    if (h.size() != 7 && h.size() != 9) return Fail(e.line, Quote(e.key) + " takes a colour #RRGGBB or #RRGGBBAA");
    float c[4] = {0, 0, 0, 1};
    // Takes two digits at a time after the '#': "#FF8000" runs with i = 0, 2 and 4 and gives 1,
    // about 0.502 and 0. The alpha stays 1 unless a fourth pair sets it.
    for (size_t i = 0; i + 1 < h.size(); i += 2) {
      int hi = HexDigit(h[i + 1]), lo = i + 2 < h.size() ? HexDigit(h[i + 2]) : -1;
      if (hi < 0 || lo < 0) return Fail(e.line, Quote(e.key) + " has a colour that is not hexadecimal");
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (e.values.size() != 3 && e.values.size() != 4)
    return Fail(e.line, Quote(e.key) + " takes a colour #RRGGBB or 3 or 4 numbers from 0 to 1");
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < e.values.size(); ++i) {
    if (!Number(e, i, c[i])) return false;
    // Tested here for colours of any section, so a piece's check that calls Colour gets the same
    // limits without doing more.
    if (!LevelRanges::Colour().Holds(c[i]))
      return Fail(e.line, Quote(e.key) + " has a colour value that is not " + LevelRanges::Colour().Describe());
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// A cell has named slots with one holder each. A camera turn and a star may share a cell because
// their slots differ; two stars clash, and the error names the first holder and its line. A new
// kind of claim must reuse a slot name if it is to exclude what is already there.
bool LevelChecks::Claim(const Eng::Vec2i& cell, const std::string& slot, int line, const std::string& what) {
  auto& slots = claims_[{cell.x, cell.y}];
  auto it = slots.find(slot);
  if (it != slots.end()) return Fail(line, what + " at " + CellText(cell) + " clashes with " + it->second + " there");
  slots[slot] = what + " (line " + std::to_string(line) + ")";
  return true;
}

// Expects a cell on the map, as Cells returns it; it does not ask OnMap itself.
bool LevelChecks::NeedTile(const Eng::Vec2i& cell, int line, const std::string& what) {
  if (!desc_.cell(cell.x, cell.y).hasTile) return Fail(line, what + " at " + CellText(cell) + " has no tile under it");
  return true;
}

// The result holds either a level or an error. After a failure the half-filled description is left
// behind here and does not reach the caller.
LevelLoad LevelFile::Parse(const std::string& text, const std::string& file) {
  LevelLoad result;
  LevelDesc desc;
  desc.file = file;
  Reader reader(file, desc);
  if (!reader.Run(text)) {
    result.error = reader.error();
    return result;
  }
  // A level without a name, or with an empty one, goes by its file.
  if (desc.name.empty()) desc.name = file;
  result.level = std::move(desc);
  return result;
}

LevelLoad LevelFile::Load(const std::string& path) {
  // Far beyond any hand-written level; keeps a wrong file (a picture, a log, a device that
  // never ends) from being read whole.
  std::string text;
  const Eng::ReadResult read = Eng::Storage::ReadFile(path, text, kMaxBytes);
  if (!read) {
    LevelLoad r;
    r.error = path + ":0: " +
              (read.status == Eng::ReadStatus::TooLarge ? std::string("the file is too large for a level (over 1 MiB)")
               : read.status == Eng::ReadStatus::Missing ? std::string("cannot open the level file")
                                                         : "cannot open the level file (" + read.reason + ")");
    return r;
  }
  return Parse(text, path);
}

void LevelFile::RegisterPiece(const std::string& kind, PieceKind piece) {
  // A kind named like a level setting or a section of the loader's own would make lines of
  // existing levels read as something else.
  if (TopKeys().count(kind) || OwnSections().count(kind) || kind == "end") {
    // The refusal is just logged, as the caller gets no result; sections of that name keep their
    // old meaning.
    Eng::Log::Error("level piece kind \"" + kind + "\" is a name the level format already uses");
    return;
  }
  // Registering a kind again replaces what was there.
  Registry()[kind] = std::move(piece);
}

// The pointer stays good afterwards, since a std::map does not move its entries when it grows and
// nothing removes one. A repeated registration changes the PieceKind it points to.
const PieceKind* LevelFile::FindPiece(const std::string& kind) {
  auto it = Registry().find(kind);
  return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace Vantrel::Levels
