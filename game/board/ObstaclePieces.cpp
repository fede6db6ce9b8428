/*
 * Turns the block, gap and noPush sections of a level file into objects on the board. Each kind
 * pairs a check, which tests a section and claims its cells, with a builder, which reads the same
 * section again and adds nodes to the level's template. The builders take much on trust from the
 * checks, so a rule loosened in a check has to be matched in its builder. Work given to AddBuilder
 * puts components on one node, and work given to AddLink joins components that sit on different
 * nodes. Registration runs once, from a static initialiser, and brings in the switch and guard
 * pieces too.
 */
#include "game/board/ObstaclePieces.h"

#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/Obstacle.h"
#include "game/board/RightGridHolder.h"

namespace Vantrel::Board::Pieces {

using Levels::LevelChecks;
using Levels::LevelDesc;
using Levels::LevelSection;
using Levels::PieceKind;
using Scripts::Elements::GridTile;
using Scripts::Elements::LevelElement;
using Scripts::Elements::Obstacle;
using Scripts::Elements::RightGridHolder;

// Reads all entries with this key into one list, so a section that repeats `at` yields the cells
// of each line. A key that does not occur gives an empty list.
std::vector<Eng::Vec2i> CellsOf(const LevelSection& s, const LevelDesc& d, const std::string& key) {
  std::vector<Eng::Vec2i> out;
  LevelChecks checks(d, d.file);
  for (const auto& e : s.entries)
    if (e.key == key) checks.Cells(e, out);
  return out;
}

// The fallback serves twice: when the key is absent and when the value at `index` cannot be read
// as a number.
float NumberOf(const LevelSection& s, const LevelDesc& d, const std::string& key, float fallback, size_t index) {
  const Levels::LevelEntry* e = s.Find(key);
  if (!e) return fallback;
  LevelChecks checks(d, d.file);
  float v = fallback;
  return checks.Number(*e, index, v) ? v : fallback;
}

// The fallback covers a missing key or one without values. Once a value is there, exactly "yes"
// gives true and any other word gives false, even if the fallback is true.
bool FlagOf(const LevelSection& s, const std::string& key, bool fallback) {
  const Levels::LevelEntry* e = s.Find(key);
  if (!e || e->values.empty()) return fallback;
  return e->values[0] == "yes";
}

// A missing key passes because FlagOf has a fallback for it. The comparison is exact, so "Yes"
// fails, and so does "yes no", which is two values.
bool CheckFlag(const LevelSection& s, const std::string& key, LevelChecks& checks) {
  const Levels::LevelEntry* e = s.Find(key);
  if (!e) return true;
  if (e->values.size() != 1 || (e->values[0] != "yes" && e->values[0] != "no"))
    return checks.Fail(e->line, "\"" + key + "\" takes yes or no");
  return true;
}

Eng::Vec3 LevelPoint(const LevelDesc& d, const Levels::BoardPoint& p) { return d.PointPosition(p); }

namespace {

// --- looks

// A stone block: a grey box with a darker base band; material slot 0 is the block's own.
void BlockLook(Eng::SceneObject& o, float size, float height, const Eng::Vec4& colour, Obstacle& block) {
  auto own = Eng::Material::Create(colour);
  // The see-through twin keeps the block's red, green and blue but takes an alpha of 0.45,
  // whatever alpha the level file gave.
  auto see = Eng::Material::Create(Eng::Vec4(Eng::Vec3(colour), 0.45f), Eng::RenderMode::Transparent);
  auto mesh = Eng::Primitives::Box(Eng::Vec3(size, height, size));
  // Lifts the mesh by half its height so that the node's origin lies at the foot of the block,
  // matching the collider centre in BuildBlock. With a tile size of 1 the block is 0.9 high and
  // the lift is 0.45.
  for (Eng::Vec3& v : mesh->vertices) v.y += height * 0.5f;
  mesh->MarkChanged();
  auto& r = o.AddComponent<Eng::MeshRenderer>(mesh, own);
  r.blobShadow = true;
  block.rockNormalMat = {own};
  block.rockTransparentMat = see;
  // The block's own field and the one it inherits must name the same renderer, or code using one
  // would miss changes made through the other.
  block.obsRenderer = &r;
  block._renderer = &r;
}

void SplashLook(Eng::SceneObject& o, float size) {
  auto& r = o.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Cylinder(size * 0.6f, 0.05f, 20),
                                               Eng::Material::Create(Eng::Palette::WaterCrest));
  r.castShadows = false;
}

// The dark hole of a proper gap, just above the water.
void GapLook(Eng::SceneObject& o, float size) {
  auto mat = Eng::Material::Create(Eng::Palette::Gap);
  mat->receiveShadows = false;
  auto& r = o.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Box(Eng::Vec3(size * 0.95f, 0.04f, size * 0.95f)), mat);
  r.castShadows = false;
}

// Tag 1 on the node of this cell: a pushed block must not enter it.
class NoPushMark : public Eng::Component {
 public:
  void Start() override {
    // The area reaches 0.2 each way from the cell's centre. On tiles of size 1 the neighbouring
    // centres are a whole unit away, so they stay outside it.
    Eng::Bounds area;
    area.min = transform().position() - Eng::Vec3(0.2f);
    area.max = transform().position() + Eng::Vec3(0.2f);
    scene().Service<Eng::Pathfinder>().UpdateGraphs(Eng::GraphUpdate::PaintTag(area, 1));
  }
};

// The tests run from the cell to the optional values, and the first failure ends the check. `at`
// is read without a null test, which leans on its being listed as required in
// RegisterPuzzlePieces.
bool CheckBlock(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  std::vector<Eng::Vec2i> cells;
  if (!checks.Cells(*s.Find("at"), cells)) return false;
  if (cells.size() != 1) return checks.Fail(s.Find("at")->line, "a block stands on one cell");
  const Eng::Vec2i c = cells[0];
  if (!checks.NeedTile(c, s.Find("at")->line, "a block")) return false;
  if (c == d.start || c == d.target) return checks.Fail(s.Find("at")->line, "a block cannot stand on the start or the target");
  // Claimed after the tests on the cell, so a block refused for its place leaves no claim behind.
  if (!checks.Claim(c, "block", s.line, "a block")) return false;
  Eng::Vec4 colour;
  // The parsed colour is thrown away; what counts here is whether it can be read. BuildBlock
  // parses it again for use.
  for (const char* key : {"color", "highlight"})
    if (const auto* e = s.Find(key); e && !checks.Colour(*e, colour)) return false;
  float v = 0.0f;
  if (const auto* e = s.Find("speed"); e && !checks.Number(*e, 0, v)) return false;
  if (const auto* e = s.Find("tutorial")) {
    // Keep this list equal to the one in TutorialOf. A word added here alone would pass the check
    // and then be built as step 0.
    static const std::vector<std::string> steps = {"NONE", "PROPER_OBSTACLE_PLACE", "SELECT_OBSTACLE",
                                                   "PUSH_OBSTACLE_PROPER", "SELECT_TARGET", "SELECT_SWITCH"};
    if (e->values.size() != 1 || std::find(steps.begin(), steps.end(), e->values[0]) == steps.end())
      return checks.Fail(e->line, "unknown tutorial step");
  }
  return true;
}

// A block on an unusable tile could never be pushed off it, and one that starts on a plate
// would have the plate pressed by nobody: leaving it would press it.
bool CheckBlockWhole(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  // Taking the first cell relies on CheckBlock having accepted exactly one. This test is apart
  // from CheckBlock because it compares the block with the other sections, including those written
  // after it in the file.
  const Eng::Vec2i c = CellsOf(s, d, "at").at(0);
  const int line = s.Find("at")->line;
  const std::string where = "(" + std::to_string(c.x) + " " + std::to_string(c.y) + ")";
  if (d.cell(c.x, c.y).kind == Scripts::EnumRelated::GridType::Empty)
    return checks.Fail(line, "a block cannot stand on the unusable tile " + where);
  // Spikes count as plates here along with both kinds of switch, and each cell such a section
  // lists is compared. The failure is reported on the block's line, not on the switch's.
  for (const LevelSection& other : d.pieces)
    if (other.kind == "moveSwitch" || other.kind == "turnSwitch" || other.kind == "spikes")
      for (const Eng::Vec2i& plate : CellsOf(other, d, "at"))
        if (plate == c) return checks.Fail(line, "a block cannot start on a switch " + where + ": push it there");
  return true;
}

// The word's place in the list becomes the enum value, so the order must follow TutorialType:
// "SELECT_OBSTACLE" stands at index 2 and gives the enumerator with value 2.
Scripts::EnumRelated::TutorialType TutorialOf(const LevelSection& s) {
  static const std::vector<std::string> steps = {"NONE", "PROPER_OBSTACLE_PLACE", "SELECT_OBSTACLE",
                                                 "PUSH_OBSTACLE_PROPER", "SELECT_TARGET", "SELECT_SWITCH"};
  const auto* e = s.Find("tutorial");
  if (!e || e->values.empty()) return Scripts::EnumRelated::TutorialType::NONE;
  auto it = std::find(steps.begin(), steps.end(), e->values[0]);
  return static_cast<Scripts::EnumRelated::TutorialType>(it == steps.end() ? 0 : it - steps.begin());
}

// Lays out a block node with two children, the sight body and the splash, then links the block to
// its tile and level. The lambdas capture plain values rather than the section or the build data,
// so they do not depend on either still existing when they run.
void BuildBlock(const LevelSection& s, LevelBuild& b) {
  const LevelDesc& d = b.desc;
  const Eng::Vec2i c = CellsOf(s, d, "at").at(0);
  LevelChecks checks(d, d.file);
  Eng::Vec4 colour = Eng::Palette::Stone, highlight = Eng::Palette::Lighten(Eng::Palette::Highlight, 0.2f);
  if (const auto* e = s.Find("color")) checks.Colour(*e, colour);
  if (const auto* e = s.Find("highlight")) checks.Colour(*e, highlight);
  const float speed = NumberOf(s, d, "speed", 5.0f);
  const auto tutorial = TutorialOf(s);
  const float size = d.tileSize;
  // BuildGap uses the same 0.9 to set the depth of a gap. Change both together, or a block that
  // drops in will not end level with the board.
  const float height = 0.9f * size;
  const int node = b.tmpl.AddNode("Block " + (s.name.empty() ? std::to_string(c.x) + "_" + std::to_string(c.y) : s.name),
                                  b.board);
  b.tmpl.node(node).position = b.CellTop(c.x, c.y);
  b.tmpl.node(node).layer = kBlockLayer;
  const int screen = b.tmpl.AddNode("Screen", node);
  b.tmpl.node(screen).layer = kScreenLayer;
  // This box equals the block's own collider but sits on a separate object and layer, so it can be
  // taken away without touching the block's collider.
  b.tmpl.AddBuilder(screen, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& col = o.AddComponent<Eng::BoxCollider>();
    col.size = Eng::Vec3(size * 0.9f, height, size * 0.9f);
    col.center = Eng::Vec3(0.0f, height * 0.5f, 0.0f);
  });
  const int splash = b.tmpl.AddNode("WaterFX", node);
  // Starts switched off, otherwise the disc would show at the foot of a block standing on its
  // tile.
  b.tmpl.node(splash).active = false;
  b.tmpl.AddBuilder(splash, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { SplashLook(o, size); });
  b.tmpl.AddBuilder(node, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& col = o.AddComponent<Eng::BoxCollider>();
    col.size = Eng::Vec3(size * 0.9f, height, size * 0.9f);
    col.center = Eng::Vec3(0.0f, height * 0.5f, 0.0f);
    // The block is moved by its own code along a path, so the body is kinematic and free of
    // gravity.
    auto& body = o.AddComponent<Eng::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& block = o.AddComponent<Obstacle>();
    block.gridType = Scripts::EnumRelated::GridType::Obstacle;
    block.normalColor = colour;
    block.highlightColor1 = highlight;
    block.Speed = speed;
    block.tutorialType = tutorial;
    // Comes after the Obstacle is added because it stores the materials and the renderer in it.
    BlockLook(o, size * 0.9f, height, colour, block);
  });
  const int tileNode = b.TileNode(c.x, c.y);
  const int root = b.root;
  // Node numbers are looked up in the copy being made, so each copy of the level joins its own
  // block, tile and level element.
  b.tmpl.AddLink([=](Eng::TemplateInstance& copy) {
    auto* block = copy.Get<Obstacle>(node);
    auto* tile = copy.Get<GridTile>(tileNode);
    auto* level = copy.Get<LevelElement>(root);
    if (!block) return;
    block->waterFX = copy.Object(splash);
    block->screen = copy.Object(screen);
    block->levelElement = level;
    if (tile) {
      // Both directions are set together, so block and tile agree from the start about who stands
      // where.
      block->gridTile = tile;
      tile->SetObstacle(block);
    }
    // CameraController goes through this list to keep the tops of the blocks in the frame.
    if (level) level->obstacles.emplace_back(block);
  });
}

// A gap section may list several water cells (`at` repeats); each is a gap of its own.
bool CheckGap(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  // Each entry is read into a fresh list, so a cell that has a tile is reported on the very `at`
  // line that names it.
  for (const auto& at : s.entries) {
    if (at.key != "at") continue;
    std::vector<Eng::Vec2i> cells;
    if (!checks.Cells(at, cells)) return false;
    for (const Eng::Vec2i& c : cells) {
      if (d.cell(c.x, c.y).hasTile) return checks.Fail(at.line, "a gap lies on water, not on a tile");
      if (!checks.Claim(c, "gap", s.line, "a gap")) return false;
    }
  }
  return true;
}

// Makes two sibling nodes for each cell: a holder with a collider and no look, deep down, and a
// visible hole with no collider, near the water.
void BuildGap(const LevelSection& s, LevelBuild& b) {
  const LevelDesc& d = b.desc;
  const float size = d.tileSize;
  // With a tile size of 1 the holder's centre lies at -1.0 and its top at -0.9, so a block 0.9
  // high resting on it ends at 0, the board's level.
  const float blockHeight = 0.9f * size;
  for (const Eng::Vec2i& c : CellsOf(s, d, "at")) {
    // A block that fills the gap becomes floor at the gap's own cell, where it lies.
    const Eng::Vec2i index = c;
    const int node = b.tmpl.AddNode("Gap " + std::to_string(c.x) + "_" + std::to_string(c.y), b.board);
    // The holder's top sits one block below the board, so a block resting on it is flush.
    b.tmpl.node(node).position = d.PointPosition({Eng::Vec2(c), -blockHeight - 0.1f});
    b.tmpl.node(node).tag = RightGridHolder::kTag;
    b.tmpl.node(node).layer = kDefaultLayer;
    b.tmpl.AddBuilder(node, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
      // The 0.1 in the node's position is half of this 0.2 thickness; alter one and the other must
      // follow.
      o.AddComponent<Eng::BoxCollider>().size = Eng::Vec3(size, 0.2f, size);
      o.AddComponent<RightGridHolder>().currentGridIndex = index;
    });
    const int hole = b.tmpl.AddNode("GapHole", b.board);
    // Its top stands above the highest wave crest (water at -0.35, crests 0.14 higher), or
    // passing waves would cover it.
    b.tmpl.node(hole).position = d.PointPosition({Eng::Vec2(c), -0.16f});
    // The plate is 0.04 thick about -0.16, so it spans -0.18 to -0.14, while the highest crest
    // reaches -0.21.
    b.tmpl.AddBuilder(hole, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { GapLook(o, size); });
  }
}

// Unlike a gap, a no-push cell is not tested for a tile. All entries are read before the first
// claim, so an unreadable one leaves nothing claimed.
bool CheckNoPush(const LevelSection& s, const LevelDesc&, LevelChecks& checks) {
  std::vector<Eng::Vec2i> cells;
  for (const auto& e : s.entries)
    if (e.key == "at" && !checks.Cells(e, cells)) return false;
  for (const Eng::Vec2i& c : cells)
    if (!checks.Claim(c, "noPush", s.line, "a no-push cell")) return false;
  return true;
}

// The node carries neither look nor collider; it exists to give NoPushMark a position to paint
// from.
void BuildNoPush(const LevelSection& s, LevelBuild& b) {
  for (const Eng::Vec2i& c : CellsOf(s, b.desc, "at")) {
    const int node = b.tmpl.AddNode("NoPush", b.board);
    b.tmpl.node(node).position = b.desc.PointPosition({Eng::Vec2(c), 0.0f});
    b.tmpl.AddBuilder(node, [](Eng::SceneObject& o, Eng::TemplateInstance&) { o.AddComponent<NoPushMark>(); });
  }
}

}  // namespace

// Safe to call again: `done` is set before the work starts, and later calls return at once. Each
// kind is registered twice under one name, with the file reader for its checks and with the
// builder for its objects, so the two names must match.
void RegisterPuzzlePieces() {
  static bool done = false;
  if (done) return;
  done = true;
  PieceKind block;
  block.keys = {"at", "color", "highlight", "speed", "tutorial"};
  block.required = {"at"};
  block.check = CheckBlock;
  block.checkWhole = CheckBlockWhole;
  Levels::LevelFile::RegisterPiece("block", block);
  LevelBuilder::RegisterPieceBuilder("block", BuildBlock);

  PieceKind gap;
  gap.keys = {"at"};
  // Lets `at` stand on several lines of one section. The block kind leaves this out because a
  // block takes a single cell.
  gap.repeatable = {"at"};
  gap.required = {"at"};
  gap.check = CheckGap;
  Levels::LevelFile::RegisterPiece("gap", gap);
  LevelBuilder::RegisterPieceBuilder("gap", BuildGap);

  PieceKind noPush;
  noPush.keys = {"at"};
  noPush.repeatable = {"at"};
  noPush.required = {"at"};
  noPush.check = CheckNoPush;
  Levels::LevelFile::RegisterPiece("noPush", noPush);
  LevelBuilder::RegisterPieceBuilder("noPush", BuildNoPush);

  RegisterSwitchPieces();
  RegisterGuardPieces();
}

namespace {
// Registered when the game starts, before any level file is read.
const bool kRegistered = (RegisterPuzzlePieces(), true);
}  // namespace

}  // namespace Vantrel::Board::Pieces
