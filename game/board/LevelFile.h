#pragma once
// A level as the designer writes it: a text file with an ASCII map of the board and named
// pieces placed on it (docs/levels.md describes the format). LevelFile reads the text into
// a LevelDesc, checking everything it reads; the first problem stops the load with one line
// "FILE:LINE: what is wrong". LevelBuilder turns a LevelDesc into a template of objects.
//
// Pieces this loader does not know itself (blocks, gaps, switches, guards, tutorial and
// camera anchors of later levels) come in as sections whose kind is registered with
// LevelFile::RegisterPiece: the loader checks their keys and places, keeps them in
// LevelDesc::pieces, and the registered builder makes their objects.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/GridEnums.h"

namespace Vantrel::Levels {

using Scripts::EnumRelated::GridType;
using Scripts::EnumRelated::TutorialType;

// One "key value value ..." line of a section.
struct LevelEntry {
  std::string key;
  std::vector<std::string> values;
  int line = 0;
};

// A block "kind [name] ... end", or the top level of the file (kind empty).
struct LevelSection {
  std::string kind;
  std::string name;
  int line = 0;
  std::vector<LevelEntry> entries;

  const LevelEntry* Find(const std::string& key) const;
};

struct CellDesc {
  bool hasTile = false;  // false: water, no tile
  GridType kind = GridType::Walkable;
  int heightSteps = 0;
  char symbol = '~';
  char letter = 0;  // the lower-case mark of a floor cell, 0 when none
  bool star = false;
};

// A point on or around the board: a board coordinate (fractions allowed, off the map
// allowed) and a height above the board in world units.
struct BoardPoint {
  Eng::Vec2 cell{0.0f};
  float height = 0.0f;
};

struct PlayerDesc {
  float speed = 5.0f;
  float rotationSpeed = 5.0f;
  Eng::Vec4 arrowHighlight{1.0f, 0.85f, 0.2f, 1.0f};
  Eng::Vec4 arrowTransparent{1.0f, 0.85f, 0.2f, 0.0f};
};

struct BoatDesc {
  BoardPoint at;
  BoardPoint end;
  float speed = 5.0f;
};

struct CameraDesc {
  BoardPoint levelDefault;  // where the camera rests during play
  BoardPoint win;           // copied by the camera; defaults to levelDefault
  BoardPoint mid;           // the board's centre unless given
  bool headingFixed = false;  // the view keeps the anchor's side instead of the best quarter turn
};

struct CameraTurnDesc {
  Eng::Vec2i cell{0};
  Eng::Vec3 angles{0.0f};
  float duration = 0.5f;
  int line = 0;
};

// Designer values for single tiles (tutorial anchors, kinds the map does not show).
struct TileDesc {
  Eng::Vec2i cell{0};
  std::optional<GridType> kind;
  TutorialType tutorial = TutorialType::NONE;
  std::optional<Eng::Vec4> highlightColor;
  int line = 0;
};

struct LookDesc {
  Eng::Vec4 tileColor{0.93f, 0.87f, 0.74f, 1.0f};     // sand
  Eng::Vec4 tileColorAlt{0.85f, 0.77f, 0.62f, 1.0f};  // the second tone of the checker
  Eng::Vec4 targetColor{0.98f, 0.72f, 0.18f, 1.0f};   // amber: apart from both tones and the water
  Eng::Vec4 emptyColor{0.45f, 0.45f, 0.50f, 1.0f};    // grey stone
  Eng::Vec4 highlightColor{1.0f, 1.0f, 1.0f, 1.0f};   // the tap blink
  Eng::Vec4 waterColor{0.16f, 0.45f, 0.78f, 1.0f};
};

// The longest teaching line a level may carry, in characters.
constexpr size_t kTeachLineLength = 64;

struct LevelDesc {
  std::string file;  // as given to the loader, for messages
  std::string name;
  // What the level's new piece does, in one short line for the player; empty: nothing to say.
  std::string teach;
  // The fewest moves that win, as the solver finds them; 0 when the file gives none.
  int par = 0;
  float tileSize = 1.0f;
  Eng::Vec2 gap{0.1f, 0.1f};
  float heightStep = 0.5f;
  int width = 0;
  int height = 0;
  std::vector<CellDesc> cells;  // row y at y * width; y = 0 is the map's bottom line
  Eng::Vec2i start{0};
  Eng::Vec2i target{0};
  BoardPoint finalPos;
  PlayerDesc player;
  BoatDesc boat;
  CameraDesc camera;
  std::vector<CameraTurnDesc> cameraTurns;
  std::vector<TileDesc> tiles;
  LookDesc look;
  std::vector<LevelSection> pieces;  // sections of registered kinds, in file order
  std::map<char, std::vector<Eng::Vec2i>> letters;

  const CellDesc& cell(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }
  CellDesc& cell(int x, int y) { return cells[static_cast<size_t>(y * width + x)]; }
  bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  float pitchX() const { return tileSize + gap.x; }
  float pitchY() const { return tileSize + gap.y; }
  // Local position in the level of a board point / of a cell's tile top.
  Eng::Vec3 PointPosition(const BoardPoint& p) const {
    return {p.cell.x * pitchX(), p.height, p.cell.y * pitchY()};
  }
  float CellHeight(int x, int y) const { return static_cast<float>(cell(x, y).heightSteps) * heightStep; }
};

struct LevelLoad {
  std::optional<LevelDesc> level;
  std::string error;  // "FILE:LINE: message" when level is empty
  explicit operator bool() const { return level.has_value(); }
};

// The checker a registered piece kind gives: it reads its section, resolves its places
// through `places` and reports the first problem through `fail` (returning false).
class LevelChecks;
struct PieceKind {
  std::set<std::string> keys;        // every key the section may hold
  std::set<std::string> repeatable;  // keys that may come more than once
  std::set<std::string> required;    // keys the section must hold
  std::function<bool(const LevelSection&, const LevelDesc&, LevelChecks&)> check;
  // Run once every section has been read, for what depends on the whole level (what else
  // stands on a cell, what a guard sees).
  std::function<bool(const LevelSection&, const LevelDesc&, LevelChecks&)> checkWhole;
};

class LevelChecks {
 public:
  LevelChecks(const LevelDesc& desc, std::string file) : desc_(desc), file_(std::move(file)) {}
  // Records "FILE:LINE: message"; returns false so callers can `return checks.Fail(...)`.
  bool Fail(int line, const std::string& message);
  const std::string& error() const { return error_; }

  // The cells an "at" value names: a map letter or "X Y". Fails on unknown letters and
  // coordinates off the map.
  bool Cells(const LevelEntry& entry, std::vector<Eng::Vec2i>& out);
  bool Number(const LevelEntry& entry, size_t index, float& out);
  bool Numbers(const LevelEntry& entry, size_t count, float* out);
  bool Point(const LevelEntry& entry, BoardPoint& out);
  bool Colour(const LevelEntry& entry, Eng::Vec4& out);
  // Claims a cell for a piece; two claims of one slot on a cell clash.
  bool Claim(const Eng::Vec2i& cell, const std::string& slot, int line, const std::string& what);
  bool NeedTile(const Eng::Vec2i& cell, int line, const std::string& what);
  const std::set<char>& usedLetters() const { return usedLetters_; }

 private:
  const LevelDesc& desc_;
  std::string file_;
  std::string error_;
  std::map<std::pair<int, int>, std::map<std::string, std::string>> claims_;
  std::set<char> usedLetters_;
};

class LevelFile {
 public:
  // Reads a level from text; `file` names it in messages.
  static LevelLoad Parse(const std::string& text, const std::string& file);
  // Reads the file from disk (a missing file is an error line too).
  static LevelLoad Load(const std::string& path);
  static constexpr size_t kMaxBytes = size_t{1} << 20;

  static void RegisterPiece(const std::string& kind, PieceKind piece);
  static const PieceKind* FindPiece(const std::string& kind);

  static constexpr int kMaxMapSide = 64;
};

}  // namespace Vantrel::Levels
