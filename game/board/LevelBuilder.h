#pragma once
// Turns a checked level (LevelDesc) into a template of scene objects, and prepares a copy
// of it on the board: the grid scan, the level-root links, the neighbour links and the
// navigation scan, in that order.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/board/LevelFile.h"

namespace Vantrel::Scripts::Elements {
class LevelElement;
}

namespace Vantrel::Board {

// The character's body (a capsule standing on its feet) and a block's edge and height, as
// parts of the tile size: what the loader's checks of a level reason about.
constexpr float kCharacterRadius = 0.25f;
constexpr float kCharacterHeight = 1.0f;
constexpr float kBlockScale = 0.9f;

// Where a level came from; kept on the level's root object.
class LevelSource : public Eng::Component {
 public:
  std::string file;
  std::string name;
  std::string teach;  // the level's teaching line, empty when it has none
  int par = 0;  // 0: the file gives none
  float heightStep = 0.5f;
};

// What a piece builder gets: the template being made and the nodes it may hang things on.
struct LevelBuild {
  Eng::Template& tmpl;
  const Levels::LevelDesc& desc;
  int root = -1;
  int board = -1;
  std::map<std::pair<int, int>, int> tiles;  // cell -> tile node
  int TileNode(int x, int y) const {
    auto it = tiles.find({x, y});
    return it == tiles.end() ? -1 : it->second;
  }
  // Local position of the top of the cell (x, y) in the level.
  Eng::Vec3 CellTop(int x, int y) const;
};

class LevelBuilder {
 public:
  using PieceBuilder = std::function<void(const Levels::LevelSection&, LevelBuild&)>;

  static std::shared_ptr<const Eng::Template> Build(const Levels::LevelDesc& desc);
  // Runs the authoring steps on a fresh copy of a level template.
  static void Prepare(Scripts::Elements::LevelElement& level);
  // Builders for the section kinds registered with LevelFile::RegisterPiece.
  static void RegisterPieceBuilder(const std::string& kind, PieceBuilder builder);
};

}  // namespace Vantrel::Board
