// The level-file sections of the switch plates: moveSwitch, turnSwitch and spikes.
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/BoardLayers.h"
#include "game/board/GridAction.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/ObstaclePieces.h"

namespace Vantrel::Board::Pieces {

using Levels::LevelChecks;
using Levels::LevelDesc;
using Levels::LevelSection;
using Levels::PieceKind;
using Scripts::Elements::GridAction;
using Scripts::Elements::GridTile;
using Scripts::Elements::MoveGridAction;
using Scripts::Elements::RotateGridAction;
using Scripts::Elements::SpikeGridAction;

namespace {

// --- looks

// A round plate on the tile; pressed it glows.
std::shared_ptr<Eng::Material> PlateLook(Eng::SceneObject& o, float size, GridAction& action) {
  // Returns the unpressed material, which the renderer already wears. The glowing one is only
  // handed to the action, along with the renderer it belongs on.
  auto up = Eng::Material::Create(Eng::Palette::Switch);
  auto& r = o.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Cylinder(size * 0.32f, 0.06f, 24), up);
  auto pressed = Eng::Material::Create(Eng::Palette::Darken(Eng::Palette::Switch, 0.25f));
  pressed->emission = Eng::Vec4(0.5f, 0.3f, 0.05f, 0.0f);
  action._renderer = &r;
  action.switchMat = pressed;
  return up;
}

// A flat disc wider than the plate (0.4 of the tile size against 0.32), so a rim of it shows
// around the plate. It casts no shadow, as it stands for light.
void GlowLook(Eng::SceneObject& o, float size) {
  auto mat = Eng::Material::Create(Eng::Vec4(1.0f, 0.85f, 0.4f, 0.5f), Eng::RenderMode::Transparent);
  mat->unlit = true;
  auto& r = o.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Cylinder(size * 0.4f, 0.02f, 24), mat);
  r.castShadows = false;
}

// A bed of four steel cones; their parent squashes them so that the spikes' local heights
// 0 (sunk into the tile) and 4 (raised) are a short step apart.
void SpikesLook(Eng::SceneObject& o, float size) {
  auto steel = Eng::Material::Create(Eng::Palette::Spike);
  for (int i = 0; i < 4; ++i) {
    Eng::SceneObject& cone = o.scene().CreateObject("Spike", &o.transform());
    // The index gives column i % 2 and row i / 2, each shifted to -0.5 or +0.5. With size 1 the
    // first cone stands at (-0.225, -0.225) and the last at (0.225, 0.225), centred on the parent.
    cone.transform().SetLocalPosition({(i % 2 - 0.5f) * size * 0.45f, 0.0f, (i / 2 - 0.5f) * size * 0.45f});
    cone.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Cone(size * 0.12f, 5.0f, 12), steel);
  }
}

// Checks the keys the three kinds share and hands the switch's cell back in `at`, which is set
// only once exactly one cell was read. The unguarded dereference relies on "at" being in every
// kind's required list.
bool CheckCommon(const LevelSection& s, const LevelDesc& d, LevelChecks& checks, Eng::Vec2i& at) {
  std::vector<Eng::Vec2i> cells;
  const auto* e = s.Find("at");
  if (!checks.Cells(*e, cells)) return false;
  if (cells.size() != 1) return checks.Fail(e->line, "a switch lies on one cell");
  at = cells[0];
  if (!checks.NeedTile(at, e->line, "a switch")) return false;
  // On the start the character would stand on a plate that nothing pressed.
  if (at == d.target || at == d.start) return checks.Fail(e->line, "a switch cannot lie on the start or the target");
  if (!checks.Claim(at, "switch", s.line, "a switch")) return false;
  for (const char* key : {"trigger", "used"})
    if (!CheckFlag(s, key, checks)) return false;
  // Scratch space: the numbers are only validated here, and BuildPlate reads them again from the
  // section.
  float v[3];
  if (const auto* sh = s.Find("shake"); sh && !checks.Numbers(*sh, 2, v)) return false;
  if (const auto* cam = s.Find("camera"); cam && !checks.Numbers(*cam, 3, v)) return false;
  return true;
}

// Needs `at` already filled by CheckCommon. The plate's node hangs under its tile, so a part
// holding that tile would carry its own switch along.
bool CheckPart(const LevelSection& s, LevelChecks& checks, const Eng::Vec2i& at) {
  std::vector<Eng::Vec2i> part;
  for (const auto& e : s.entries)
    if (e.key == "part") {
      if (!checks.Cells(e, part)) return false;
      for (const Eng::Vec2i& c : part) {
        if (!checks.NeedTile(c, e.line, "a moving part")) return false;
        if (c == at) return checks.Fail(e.line, "a switch cannot move its own tile");
      }
    }
  // Claiming starts only after every part entry has passed the tile tests, so a bad later entry
  // leaves none of this part's cells claimed.
  for (const Eng::Vec2i& c : part)
    if (!checks.Claim(c, "part", s.line, "a moving part")) return false;
  return true;
}

// The order of the two calls matters: CheckPart compares against the cell that CheckCommon fills
// in. The point read from "to" is dropped, and BuildMove parses it again.
bool CheckMove(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  Eng::Vec2i at;
  if (!CheckCommon(s, d, checks, at) || !CheckPart(s, checks, at)) return false;
  Levels::BoardPoint p;
  return checks.Point(*s.Find("to"), p);
}

bool CheckTurn(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  Eng::Vec2i at;
  if (!CheckCommon(s, d, checks, at) || !CheckPart(s, checks, at)) return false;
  float a[3];
  if (!checks.Numbers(*s.Find("angles"), 3, a)) return false;
  Levels::BoardPoint p;
  // The pivot is optional; without it BuildTurn turns the part about its first listed cell.
  if (const auto* e = s.Find("pivot"); e && !checks.Point(*e, p)) return false;
  return true;
}

bool CheckSpikes(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  Eng::Vec2i at;
  if (!CheckCommon(s, d, checks, at)) return false;
  std::vector<Eng::Vec2i> guarded;
  const auto* e = s.Find("guard");
  if (!checks.Cells(*e, guarded)) return false;
  if (guarded.size() != 1) return checks.Fail(e->line, "spikes guard one cell");
  if (!checks.NeedTile(guarded[0], e->line, "spikes")) return false;
  // Compared only after CheckCommon has succeeded, since `at` holds no usable cell before that.
  if (guarded[0] == d.start || guarded[0] == d.target || guarded[0] == at)
    return checks.Fail(e->line, "spikes cannot guard the start, the target or their own switch");
  if (!checks.Claim(guarded[0], "spikes", s.line, "spikes")) return false;
  if (!CheckFlag(s, "up", checks)) return false;
  float v = 0.0f;
  if (const auto* du = s.Find("duration"); du && !checks.Number(*du, 0, v)) return false;
  return true;
}

// The plate, its pressed glow and (when asked for) the trigger the character walks into.
// Returns the plate's node; `fill` sets the kind's own fields.
template <class Action>
int BuildPlate(const LevelSection& s, LevelBuild& b, bool triggerByDefault,
               std::function<void(Action&, Eng::TemplateInstance&)> link) {
  // The section is read into local values first, because the builders and links below capture by
  // value and run when the template is copied, not now. Taking the first cell relies on
  // CheckCommon having accepted exactly one.
  const LevelDesc& d = b.desc;
  const Eng::Vec2i at = CellsOf(s, d, "at").at(0);
  const float size = d.tileSize;
  const bool trigger = FlagOf(s, "trigger", triggerByDefault);
  const bool used = FlagOf(s, "used", false);
  const bool shake = s.Find("shake") != nullptr;
  // The first number is the duration, the second the magnitude. Without a "shake" entry the
  // defaults 0.3 and 0.2 are still stored, but isCameraShake stays false.
  const float shakeDuration = NumberOf(s, d, "shake", 0.3f, 0), shakeMagnitude = NumberOf(s, d, "shake", 0.2f, 1);
  const bool camera = s.Find("camera") != nullptr;
  const Eng::Vec3 cam(NumberOf(s, d, "camera", 0.0f, 0), NumberOf(s, d, "camera", 0.0f, 1),
                      NumberOf(s, d, "camera", 0.0f, 2));
  const int tileNode = b.TileNode(at.x, at.y);
  const int plate = b.tmpl.AddNode("Switch " + s.name, tileNode);
  b.tmpl.node(plate).position = Eng::Vec3(0.0f, 0.01f, 0.0f);
  // Rays and taps pass through the plate to its tile.
  b.tmpl.node(plate).layer = Eng::Layers::IgnoreRaycast;
  const int glow = b.tmpl.AddNode("SwitchFX", plate);
  b.tmpl.node(glow).position = Eng::Vec3(0.0f, 0.07f, 0.0f);
  // Starts hidden; of the three kinds only spikes that begin raised show it while linking.
  b.tmpl.node(glow).active = false;
  b.tmpl.AddBuilder(glow, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { GlowLook(o, size); });
  b.tmpl.AddBuilder(plate, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
    // Without the trigger the plate has no collider at all, yet the action is still added. The box
    // is 0.6 high and centred at 0.3, so it reaches from the plate's origin up to 0.6.
    if (trigger) {
      auto& col = o.AddComponent<Eng::BoxCollider>();
      col.isTrigger = true;
      col.size = Eng::Vec3(size * 0.6f, 0.6f, size * 0.6f);
      col.center = Eng::Vec3(0.0f, 0.3f, 0.0f);
    }
    auto& action = o.AddComponent<Action>();
    action.isActivated = used;
    action.isCameraShake = shake;
    action.shakeDuration = shakeDuration;
    action.shakeMagnitude = shakeMagnitude;
    action.isCameraRotate = camera;
    action.camRotValue = cam;
    PlateLook(o, size, action);
  });
  // Links hold node indices rather than pointers, so each copy of the level is wired to its own
  // objects.
  b.tmpl.AddLink([=](Eng::TemplateInstance& copy) {
    auto* action = copy.Get<Action>(plate);
    auto* tile = copy.Get<GridTile>(tileNode);
    if (!action) return;
    action->switchFX = copy.Object(glow);
    action->holdTile = tile;
    // Wired both ways. GridTile uses gridAction to leave out the blink on a tapped switch tile,
    // and hands switchObjHolder to the tutorial for its SELECT_SWITCH hint.
    if (tile) {
      tile->gridAction = action;
      tile->switchObjHolder = copy.Object(plate);
    }
    // Comes last because a kind's link may use the fields set above: the one for spikes shows
    // switchFX.
    link(*action, copy);
  });
  return plate;
}

// A part of the board: an object at `pivot` under which the part's tiles are moved when
// the level is copied, so that they slide or turn together.
int BuildPart(const LevelSection& s, LevelBuild& b, const Eng::Vec3& pivot, std::vector<int>& tiles) {
  // The template keeps the tiles under their old parents; only their node indices are gathered
  // here, for Adopt to use on each copy. Cells without a tile node are skipped.
  const int part = b.tmpl.AddNode("Part " + s.name, b.board);
  b.tmpl.node(part).position = pivot;
  for (const Eng::Vec2i& c : CellsOf(s, b.desc, "part"))
    if (int t = b.TileNode(c.x, c.y); t >= 0) tiles.push_back(t);
  return part;
}

// If the part's object is missing in the copy, the tiles stay where they were. A tile that is
// moved takes its children with it, such as a plate or a spike bed.
void Adopt(Eng::TemplateInstance& copy, int part, const std::vector<int>& tiles) {
  Eng::SceneObject* p = copy.Object(part);
  if (!p) return;
  for (int t : tiles)
    if (Eng::SceneObject* tile = copy.Object(t)) tile->transform().SetParent(&p->transform(), true);
}

// The order in the level file matters: the first listed cell becomes the part's origin.
Eng::Vec3 FirstPartCell(const LevelSection& s, const LevelBuild& b) {
  std::vector<Eng::Vec2i> part = CellsOf(s, b.desc, "part");
  return part.empty() ? Eng::Vec3(0.0f) : b.CellTop(part[0].x, part[0].y);
}

// The part's node stands on its first cell, so "to" says where that cell goes and the others keep
// their offsets. For cells (2,1) and (3,1), the second ends one column to the right of "to".
void BuildMove(const LevelSection& s, LevelBuild& b) {
  std::vector<int> tiles;
  const Eng::Vec3 pivot = FirstPartCell(s, b);
  const int part = BuildPart(s, b, pivot, tiles);
  // Parses the entry a second time without looking at the result, relying on CheckMove having
  // accepted it.
  LevelChecks checks(b.desc, b.desc.file);
  Levels::BoardPoint to;
  checks.Point(*s.Find("to"), to);
  const Eng::Vec3 local = b.desc.PointPosition(to);
  const int root = b.root;
  BuildPlate<MoveGridAction>(s, b, true, [=](MoveGridAction& a, Eng::TemplateInstance& copy) {
    Adopt(copy, part, tiles);
    a.target = copy.Object(part);
    Eng::SceneObject* r = copy.Object(root);
    // `local` is relative to the level's root, so it is converted through this copy's root. With
    // an unrotated, unscaled root at (10,0,0), (2,0,3) becomes (12,0,3). This happens once, so
    // moving the root later does not update the target.
    a.targetPosition = r ? r->transform().TransformPoint(local) : local;
  });
}

void BuildTurn(const LevelSection& s, LevelBuild& b) {
  std::vector<int> tiles;
  Eng::Vec3 pivot = FirstPartCell(s, b);
  // An explicit pivot replaces the first cell as the origin of the part's node, and so as the
  // point the tiles turn about.
  if (const auto* e = s.Find("pivot")) {
    LevelChecks checks(b.desc, b.desc.file);
    Levels::BoardPoint p;
    checks.Point(*e, p);
    pivot = b.desc.PointPosition(p);
  }
  const int part = BuildPart(s, b, pivot, tiles);
  const Eng::Vec3 angles(NumberOf(s, b.desc, "angles", 0.0f, 0), NumberOf(s, b.desc, "angles", 0.0f, 1),
                         NumberOf(s, b.desc, "angles", 0.0f, 2));
  BuildPlate<RotateGridAction>(s, b, true, [=](RotateGridAction& a, Eng::TemplateInstance& copy) {
    Adopt(copy, part, tiles);
    a.target = copy.Object(part);
    a.rotateAngle = angles;
  });
}

// Spreads over two tiles: the blocking volume and the cones go on the guarded one, the plate on
// the switch's own. The starting state `up` sets the trap's layer, its collider, the spikes'
// height and spikeOpen, and these four must agree.
void BuildSpikes(const LevelSection& s, LevelBuild& b) {
  const LevelDesc& d = b.desc;
  const Eng::Vec2i cell = CellsOf(s, d, "guard").at(0);
  const bool up = FlagOf(s, "up", true);
  const float duration = NumberOf(s, d, "duration", 1.0f);
  const float size = d.tileSize;
  const int tileNode = b.TileNode(cell.x, cell.y);
  // The blocking volume of the raised spikes, over the guarded tile.
  const int trap = b.tmpl.AddNode("Trap " + s.name, tileNode);
  b.tmpl.node(trap).position = Eng::Vec3(0.0f, 0.35f, 0.0f);
  b.tmpl.node(trap).layer = up ? kDefaultLayer : kSelectedBlockLayer;
  b.tmpl.AddBuilder(trap, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& col = o.AddComponent<Eng::BoxCollider>();
    // With the node at 0.35, the box covers heights 0.05 to 0.65 over the tile's origin.
    col.size = Eng::Vec3(size * 0.8f, 0.6f, size * 0.8f);
    col.SetEnabled(up);
  });
  const int bed = b.tmpl.AddNode("SpikeBed", tileNode);
  b.tmpl.node(bed).position = Eng::Vec3(0.0f, -0.5f, 0.0f);
  // The squash applies to the spikes' local height too: raised by 4 they move only 0.4, from -0.5
  // to -0.1 relative to the tile.
  b.tmpl.node(bed).scale = Eng::Vec3(1.0f, 0.1f, 1.0f);
  const int spikes = b.tmpl.AddNode("Spikes", bed);
  b.tmpl.node(spikes).position = Eng::Vec3(0.0f, up ? SpikeGridAction::kUpHeight : 0.0f, 0.0f);
  b.tmpl.AddBuilder(spikes, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { SpikesLook(o, size); });
  // Passes false, so this plate gets a walk-in trigger only when the section asks for one, unlike
  // the move and turn switches.
  BuildPlate<SpikeGridAction>(s, b, false, [=](SpikeGridAction& a, Eng::TemplateInstance& copy) {
    a.spikeObj = copy.Object(spikes);
    a.trapHolderObj = copy.Object(trap);
    a.spikeOpen = up;
    a.duration = duration;
    if (up) ComponentExtensions::Show(a.switchFX);
  });
}

}  // namespace

// Each kind is registered twice under one name, its keys and check with the level file and its
// builder with the level builder. The two names must stay equal.
void RegisterSwitchPieces() {
  const std::set<std::string> common = {"at", "trigger", "used", "shake", "camera"};
  PieceKind move;
  move.keys = common;
  move.keys.insert({"part", "to"});
  move.repeatable = {"part"};
  // The checks and builders dereference these entries without a null test, so a key may leave this
  // list only if that code changes too.
  move.required = {"at", "part", "to"};
  move.check = CheckMove;
  Levels::LevelFile::RegisterPiece("moveSwitch", move);
  LevelBuilder::RegisterPieceBuilder("moveSwitch", BuildMove);

  PieceKind turn;
  turn.keys = common;
  turn.keys.insert({"part", "angles", "pivot"});
  turn.repeatable = {"part"};
  turn.required = {"at", "part", "angles"};
  turn.check = CheckTurn;
  Levels::LevelFile::RegisterPiece("turnSwitch", turn);
  LevelBuilder::RegisterPieceBuilder("turnSwitch", BuildTurn);

  PieceKind spikes;
  // Lists its own keys instead of the common set, leaving out "used"; BuildPlate then falls back
  // to false.
  spikes.keys = {"at", "trigger", "shake", "guard", "up", "duration"};
  spikes.required = {"at", "guard"};
  spikes.check = CheckSpikes;
  Levels::LevelFile::RegisterPiece("spikes", spikes);
  LevelBuilder::RegisterPieceBuilder("spikes", BuildSpikes);
}

}  // namespace Vantrel::Board::Pieces
