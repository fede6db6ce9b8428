// The "tutorial" section of a level file: the markers of a teaching level.
//
//   tutorial
//     path 0 0  1 0  2 0  2 1    // the arrows to show, in walking order (neighbouring cells)
//     grab 1 1                   // the tile the character pushes the tutorial block from
//     block 2 1                  // where the tutorial block stands
//     push 3 1                   // the tile to tap to push it the right way
//     heights 0.6 0.9 0.6        // marker height over a tile, over the block, over the target
//     highlight #ffd633          // a lit arrow
//     transparent #ffd63300      // an unlit arrow
//   end
//
// The target of the hints is the level's target tile. Which hint shows where is set per
// tile (tile ... tutorial SELECT_TARGET ... end).
#include <cmath>
#include <cstdlib>

#include "engine/render/SpriteRenderer.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/board/LevelFile.h"
#include "game/ui/TutorialElement.h"
#include "game/ui/UiArt.h"

namespace Vantrel::Scripts::UI {

using Levels::LevelChecks;
using Levels::LevelDesc;
using Levels::LevelEntry;
using Levels::LevelSection;

namespace {

// Splits a flat list into two-value entries and lets Cells check them one by one: "0 0 1 0"
// becomes {0, 0} and {1, 0}, both carrying the original line for error messages. An empty or odd
// list fails before any cell is read; a later failure may leave earlier cells in out.
bool Pairs(const LevelEntry& e, LevelChecks& checks, std::vector<Eng::Vec2i>& out) {
  if (e.values.empty() || e.values.size() % 2 != 0)
    return checks.Fail(e.line, "\"" + e.key + "\" takes pairs of coordinates \"X Y X Y ...\"");
  for (size_t i = 0; i < e.values.size(); i += 2) {
    LevelEntry one{e.key, {e.values[i], e.values[i + 1]}, e.line};
    if (!checks.Cells(one, out)) return false;
  }
  return true;
}

// An absent key counts as success and leaves out unset, which is how grab, block and push stay
// optional. A key that is present must name exactly one cell that has a tile, and out is written
// only after those checks.
bool OneCell(const LevelSection& s, const char* key, LevelChecks& checks, std::optional<Eng::Vec2i>& out) {
  const LevelEntry* e = s.Find(key);
  if (!e) return true;
  std::vector<Eng::Vec2i> cells;
  if (!checks.Cells(*e, cells)) return false;
  if (cells.size() != 1) return checks.Fail(e->line, std::string("\"") + key + "\" names one cell");
  if (!checks.NeedTile(cells[0], e->line, std::string("the tutorial's ") + key + " cell")) return false;
  out = cells[0];
  return true;
}

// These defaults repeat the ones in TutorialElement, and Build copies them over the component's
// own, so a change to one set must be made in both. heights holds tile, block and target height in
// x, y, z.
struct TutorialDesc {
  std::vector<Eng::Vec2i> path;
  std::optional<Eng::Vec2i> grab, block, push;
  Eng::Vec3 heights{5.3f, 2.8f, 5.4f};
  Eng::Vec4 highlight{1.0f, 0.85f, 0.2f, 1.0f};
  Eng::Vec4 transparent{1.0f, 0.85f, 0.2f, 0.0f};
};

// Runs twice, once as the loader's check and again in Build, so both follow the same rules.
// Missing keys keep the defaults in out.
bool Read(const LevelSection& s, const LevelDesc&, LevelChecks& checks, TutorialDesc& out) {
  if (const LevelEntry* e = s.Find("path")) {
    if (!Pairs(*e, checks, out.path)) return false;
    if (out.path.size() < 2) return checks.Fail(e->line, "a tutorial path needs two cells or more");
    for (size_t i = 0; i < out.path.size(); ++i) {
      if (!checks.NeedTile(out.path[i], e->line, "a tutorial path cell")) return false;
      // The distances in x and y must add up to exactly 1. (1,0) to (2,1) gives 2 and a repeated
      // cell gives 0, so both fail; what passes is a straight step that GetDirection can name. The
      // message counts cells from 1: a bad step at i = 2 is reported as between cell 2 and cell 3.
      if (i > 0 && std::abs(out.path[i].x - out.path[i - 1].x) + std::abs(out.path[i].y - out.path[i - 1].y) != 1)
        return checks.Fail(e->line, "the tutorial path jumps between cell " + std::to_string(i) + " and cell " +
                                        std::to_string(i + 1) + ": each cell must be beside the one before");
    }
  }
  // The chain stops at the first bad key, so one error is reported at a time.
  if (!OneCell(s, "grab", checks, out.grab) || !OneCell(s, "block", checks, out.block) ||
      !OneCell(s, "push", checks, out.push))
    return false;
  if (const LevelEntry* e = s.Find("heights")) {
    float h[3];
    if (!checks.Numbers(*e, 3, h)) return false;
    out.heights = {h[0], h[1], h[2]};
  }
  if (const LevelEntry* e = s.Find("highlight"); e && !checks.Colour(*e, out.highlight)) return false;
  if (const LevelEntry* e = s.Find("transparent"); e && !checks.Colour(*e, out.transparent)) return false;
  return true;
}

// Works on template nodes, not live objects: it adds the nodes, then builders that create their
// components, then a link that connects those components to the board.
void Build(const LevelSection& s, Board::LevelBuild& b) {
  TutorialDesc d;
  LevelChecks checks(b.desc, b.desc.file);
  if (!Read(s, b.desc, checks, d)) return;  // the loader has checked it already
  Eng::Template& t = b.tmpl;
  const int tutorial = t.AddNode("Tutorial", b.root);
  const int marker = t.AddNode("TapHere", tutorial);
  // Starts hidden, so no marker is seen before ShowTutorial asks for one.
  t.node(marker).active = false;
  const int ring = t.AddNode("TouchArea", marker);
  t.node(ring).eulerAngles = {90.0f, 0.0f, 0.0f};  // lying flat, facing up
  const int hand = t.AddNode("Hand", marker);      // the hand itself is drawn on the screen
  t.AddBuilder(ring, [](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& r = o.AddComponent<Eng::SpriteRenderer>();
    r.sprite = Art::TapRing();
    r.size = Eng::Vec2(0.9f);
    r.sortingOrder = 5;
  });
  t.AddBuilder(marker, [](Eng::SceneObject& o, Eng::TemplateInstance&) { o.AddComponent<TapHereElement>(); });
  // The description is captured by value, because the template keeps this builder after the local
  // d is gone.
  t.AddBuilder(tutorial, [d](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& te = o.AddComponent<TutorialElement>();
    te.highlightColor = d.highlight;
    te.transparentColor = d.transparent;
    te.tileHeight = d.heights.x;
    te.obstacleHeight = d.heights.y;
    te.targetHeight = d.heights.z;
  });
  std::vector<int> pathNodes;
  for (const Eng::Vec2i& c : d.path) pathNodes.push_back(b.TileNode(c.x, c.y));
  // An unset cell becomes node -1, which the tile lambda in the link turns into a null tile.
  auto node = [&b](const std::optional<Eng::Vec2i>& c) { return c ? b.TileNode(c->x, c->y) : -1; };
  const int grab = node(d.grab), block = node(d.block), push = node(d.push);
  const int target = b.TileNode(b.desc.target.x, b.desc.target.y);
  // Copied into a plain int so that the link captures node numbers and nothing of b.
  const int root = b.root;
  t.AddLink([=](Eng::TemplateInstance& c) {
    auto* te = c.Get<TutorialElement>(tutorial);
    if (!te) return;
    te->tapHereElement = c.Get<TapHereElement>(marker);
    if (auto* m = c.Get<TapHereElement>(marker)) {
      m->touchArea = c.Object(ring);
      m->hand = c.Object(hand);
    }
    auto tile = [&c](int n) { return n >= 0 ? c.Get<Elements::GridTile>(n) : nullptr; };
    for (int n : pathNodes) {
      Elements::GridTile* pathTile = tile(n);
      if (!pathTile) continue;
      // Tiles are added in file order, which is the walking order ShowArrow relies on.
      te->arrowTiles.push_back(pathTile);
      if (Eng::SceneObject* arrow = pathTile->DirectionObj())
        if (auto* r = arrow->GetComponent<Eng::SpriteRenderer>()) r->sprite = Art::PathArrow();
    }
    te->endTargetTile = tile(target);
    // Grab, block and push may be null here. ShowTutorial then shows no marker for the hints that
    // need grab or push, while a missing block makes TutorialBlock fall back to the level's first
    // one.
    te->obstacleGrabTile = tile(grab);
    te->obstacleTile = tile(block);
    te->correctTapTile = tile(push);
    // UIController reads this link too: it points the screen hand at an inviting block by itself
    // only on a level where tutorialElement is empty.
    if (auto* level = c.Get<Elements::LevelElement>(root)) level->tutorialElement = te;
  });
}

}  // namespace

// Registers the check and the builder under the same section name. It is called during static
// initialization from TutorialElement.cpp, so both registries must be usable before main begins.
void RegisterTutorialPiece() {
  Levels::PieceKind kind;
  // These are the keys Read looks up; a new key has to be added in both places.
  kind.keys = {"path", "grab", "block", "push", "heights", "highlight", "transparent"};
  kind.check = [](const LevelSection& s, const LevelDesc& desc, LevelChecks& checks) {
    // The values are thrown away here; Build reads the section again for its own copy.
    TutorialDesc d;
    return Read(s, desc, checks, d);
  };
  Levels::LevelFile::RegisterPiece("tutorial", kind);
  Board::LevelBuilder::RegisterPieceBuilder("tutorial", Build);
}

}  // namespace Vantrel::Scripts::UI
