/*
 * Turns a level description into a template of nodes and readies a copy of that template for play.
 * Build adds the nodes and remembers their indices, gives them builders that add components, adds
 * one link that turns the indices into references between a copy's objects, and then lets the
 * registered piece builders add their own nodes through LevelBuild. The builders and the link work
 * on a copy, after Build has returned, so they capture values and indices and no pointers into the
 * description. Prepare expects a copy whose link has run.
 */
#include "game/board/LevelBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Physics.h"
#include "framework/Framework.h"
#include "game/agent/AStarAI.h"
#include "game/board/Obstacle.h"
#include "game/agent/AStarElement.h"
#include "game/board/BoardLayers.h"
#include "game/board/BoardLook.h"
#include "game/board/BoatElement.h"
#include "game/board/NoWayMark.h"
#include "game/board/PathMark.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"
#include "game/board/TapReach.h"

namespace Vantrel::Board {

using Scripts::A_Star::AStarAI;
using Scripts::A_Star::AStarElement;
using Scripts::Elements::BoatElement;
using Scripts::Elements::NoWayMark;
using Scripts::Elements::PathMark;
using Scripts::Elements::GridElements;
using Scripts::Elements::GridTile;
using Scripts::Elements::LevelElement;
using Scripts::Elements::TapReach;
using Scripts::EnumRelated::GridType;

namespace {

// Made on first use, so a piece builder may be registered from a static initialiser in another
// file, whatever order those files start in.
std::map<std::string, LevelBuilder::PieceBuilder>& PieceBuilders() {
  static std::map<std::string, LevelBuilder::PieceBuilder> builders;
  return builders;
}

// How far a tile's pillar reaches below the board, so that the grid scan (a sphere of 0.5
// at board level) finds raised tiles too.
constexpr float kPillarBelow = 0.6f;

// `at` is relative to the parent: a tile's node lies at its top, so the tap effect's 0.03 is a
// height above the tile. The returned index is how the builders and the link refer to the node
// later.
int Child(Eng::Template& t, const std::string& name, int parent, const Eng::Vec3& at, bool active = true) {
  int i = t.AddNode(name, parent);
  t.node(i).position = at;
  t.node(i).active = active;
  return i;
}

}  // namespace

// Uses the same conversion as the boat and the camera anchors, with the cell's own height, so
// tiles and free points line up on one board.
Eng::Vec3 LevelBuild::CellTop(int x, int y) const {
  return desc.PointPosition({{static_cast<float>(x), static_cast<float>(y)}, desc.CellHeight(x, y)});
}

// A second builder for the same kind replaces the first. Build looks kinds up as it runs, so a
// template built earlier does not change.
void LevelBuilder::RegisterPieceBuilder(const std::string& kind, PieceBuilder builder) {
  PieceBuilders()[kind] = std::move(builder);
}

std::shared_ptr<const Eng::Template> LevelBuilder::Build(const Levels::LevelDesc& d) {
  auto tmpl = std::make_shared<Eng::Template>();
  Eng::Template& t = *tmpl;
  // Holds references to the template and to `d`, so a piece builder must not keep it beyond its
  // call. The root and board indices are filled in below, before the first piece builder sees it.
  LevelBuild b{t, d, -1, -1, {}};

  b.root = t.AddNode("Level " + d.name);
  // `d` is captured by value: the template outlives this call, and the caller's description may
  // not.
  t.AddBuilder(b.root, [d](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& src = o.AddComponent<LevelSource>();
    src.file = d.file;
    src.name = d.name;
    src.teach = d.teach;
    src.par = d.par;
    src.heightStep = d.heightStep;
    auto& grid = o.AddComponent<GridElements>();
    grid.mapWidth = d.width;
    grid.mapHeight = d.height;
    grid.tileSize = d.tileSize;
    grid.gap = d.gap;
    grid.walkableLayer = kTileMask;
    o.AddComponent<LevelElement>();
    o.AddComponent<TapReach>();
  });
  int leftBottom = Child(t, "LeftBottom", b.root, Eng::Vec3(0.0f));
  // The water is centred under the board. Cells run from 0 to width - 1, so with 7 columns the
  // middle lies 3 pitches from the first one.
  int water = Child(t, "Water", b.root,
                    Eng::Vec3((d.width - 1) * 0.5f * d.pitchX(), -0.35f, (d.height - 1) * 0.5f * d.pitchY()));
  t.node(water).layer = kWaterLayer;
  t.AddBuilder(water, [d](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::Water(o, d); });
  const int ripple = Child(t, "Ripple", b.root, Eng::Vec3(0.0f), false);
  t.AddBuilder(ripple, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::WaterRipple(o); });
  b.board = Child(t, "Board", b.root, Eng::Vec3(0.0f));

  // --- tiles, scanned in the same order the grid scan walks them (x outer, y inner)
  struct TileNodes {
    // Node indices of one tile and its parts. The star is the one part a built tile may lack; its
    // index then stays -1 and the link skips it.
    int tile = -1, tapFX = -1, highlight = -1, direction = -1, star = -1;
  };
  std::vector<TileNodes> tileNodes;
  int startTile = -1, targetTile = -1;
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height; ++y) {
      const Levels::CellDesc& cell = d.cell(x, y);
      // Water gets no node and no entry in b.tiles, so TileNode answers -1 for such a cell.
      if (!cell.hasTile) continue;
      TileNodes n;
      n.tile = Child(t, "Tile " + std::to_string(x) + "_" + std::to_string(y), b.board, b.CellTop(x, y));
      // An Empty tile is built like the others but lies on a layer of its own, which tells it
      // apart from the ground.
      t.node(n.tile).layer = cell.kind == GridType::Empty ? kUnusableTileLayer : kGroundLayer;
      b.tiles[{x, y}] = n.tile;
      if (Eng::Vec2i(x, y) == d.start) startTile = n.tile;
      if (Eng::Vec2i(x, y) == d.target) targetTile = n.tile;

      // The reader lets a cell be claimed once for a camera turn and once for a tile setting, so
      // each of these two searches has at most one match to find.
      const Levels::CameraTurnDesc* turn = nullptr;
      for (const auto& ct : d.cameraTurns)
        if (ct.cell == Eng::Vec2i(x, y)) turn = &ct;
      const Levels::TileDesc* settings = nullptr;
      for (const auto& td : d.tiles)
        if (td.cell == Eng::Vec2i(x, y)) settings = &td;
      // The pillar ends at the same depth whatever the tile's height: at height 0.5 the box is 1.1
      // deep, and from its top at 0.5 it reaches down to -0.6.
      float depth = d.CellHeight(x, y) + kPillarBelow;
      Eng::Vec4 top = Look::TileTop(d, x, y);
      Eng::Vec4 blink = settings && settings->highlightColor ? *settings->highlightColor : d.look.highlightColor;
      // `turn` and `settings` point into the description. What the builder needs is copied out
      // here, because [=] would copy just the pointers and they would dangle once the description
      // is gone.
      Levels::CameraTurnDesc turnCopy = turn ? *turn : Levels::CameraTurnDesc{};
      bool hasTurn = turn != nullptr;
      auto tutorial = settings ? settings->tutorial : Levels::TutorialType::NONE;
      GridType kind = cell.kind;
      float size = d.tileSize;
      float height = d.CellHeight(x, y), step = d.heightStep;
      t.AddBuilder(n.tile, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
        auto& col = o.AddComponent<Eng::BoxCollider>();
        col.size = Eng::Vec3(size, depth, size);
        // The node is at the tile's top, so the box is moved down by half its depth to bring its
        // upper face level with the node.
        col.center = Eng::Vec3(0.0f, -depth * 0.5f, 0.0f);
        Look::Tile(o, size, depth, top, height, step);
        auto& tile = o.AddComponent<GridTile>();
        tile.gridType = kind;
        tile.tutorialType = tutorial;
        tile.highlightColor = blink;
        tile.isCameraRotate = hasTurn;
        if (hasTurn) {
          tile.camRotValue = turnCopy.angles;
          tile.rotDuration = turnCopy.duration;
        }
      });
      n.tapFX = Child(t, "TapFX", n.tile, Eng::Vec3(0.0f, 0.03f, 0.0f), false);
      t.AddBuilder(n.tapFX, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::TapEffect(o); });
      n.highlight = Child(t, "Highlight", n.tile, Eng::Vec3(0.0f, 0.02f, 0.0f), false);
      t.AddBuilder(n.highlight, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::Highlight(o, size); });
      n.direction = Child(t, "Direction", n.tile, Eng::Vec3(0.0f, 0.05f, 0.0f), false);
      t.AddBuilder(n.direction, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::DirectionArrow(o, size); });
      if (cell.star) {
        n.star = Child(t, "Star", n.tile, Eng::Vec3(0.0f, 0.45f, 0.0f));
        t.AddBuilder(n.star, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::Star(o); });
      }
      if (hasTurn) {
        // The swirl the rotate hint speaks of: standing here turns the view.
        int mark = Child(t, "Swirl", n.tile, Eng::Vec3(0.0f, 0.012f, 0.0f));
        t.node(mark).eulerAngles = {90.0f, 0.0f, 0.0f};  // lying flat, facing up
        t.AddBuilder(mark, [size](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::TurnMark(o, size); });
      }
      if (kind == GridType::Target) {
        int flag = Child(t, "Flag", n.tile, Eng::Vec3(0.3f * size, 0.0f, 0.3f * size));
        t.AddBuilder(flag, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::TargetFlag(o); });
      }
      tileNodes.push_back(n);
    }
  }

  // --- the answer to a tap with no way there
  int noWay = Child(t, "NoWay", b.root, Eng::Vec3(0.0f), false);
  t.AddBuilder(noWay, [size = d.tileSize](Eng::SceneObject& o, Eng::TemplateInstance&) {
    o.AddComponent<NoWayMark>().cross = &Look::NoWayCross(o, size);
  });
  int pathMark = Child(t, "PathMark", b.root, Eng::Vec3(0.0f));
  t.AddBuilder(pathMark, [size = d.tileSize](Eng::SceneObject& o, Eng::TemplateInstance&) {
    o.AddComponent<PathMark>().dotSize = size * 0.26f;
  });

  // --- the character
  int player = Child(t, "Player", b.root, b.CellTop(d.start.x, d.start.y));
  t.node(player).tag = "Player";
  t.node(player).layer = kPlayerLayer;
  int normal = Child(t, "Normal", player, Eng::Vec3(0.0f));
  int push = Child(t, "Push", player, Eng::Vec3(0.0f));
  int skull = Child(t, "DeathSkullFX", player, Eng::Vec3(0.0f, 1.4f, 0.0f), false);
  t.AddBuilder(normal, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::CharacterNormal(o); });
  t.AddBuilder(push, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::CharacterPush(o); });
  t.AddBuilder(skull, [](Eng::SceneObject& o, Eng::TemplateInstance&) { Look::DeathSkull(o); });
  Levels::PlayerDesc pd = d.player;
  t.AddBuilder(player, [pd](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& col = o.AddComponent<Eng::CapsuleCollider>();
    col.radius = kCharacterRadius;
    col.height = kCharacterHeight;
    // Half of the height 1.0, which puts the capsule's lower end at the node, where the feet are.
    // A change of kCharacterHeight needs the same change here.
    col.center = Eng::Vec3(0.0f, 0.5f, 0.0f);
    auto& body = o.AddComponent<Eng::Rigidbody>();
    // Kinematic and without gravity, so that the character is moved by code and does not fall or
    // get pushed about by the physics.
    body.isKinematic = true;
    body.useGravity = false;
    o.AddComponent<Eng::Seeker>();
    o.AddComponent<Eng::Animator>().SetController(Look::CharacterAnimator());
    auto& ai = o.AddComponent<AStarAI>();
    ai.speed = pd.speed;
    ai.RotationSpeed = pd.rotationSpeed;
    ai.highlightColor = pd.arrowHighlight;
    ai.transparentColor = pd.arrowTransparent;
  });

  // --- the boat and the anchors
  int boat = Child(t, "Boat", b.root, d.PointPosition(d.boat.at));
  int boatEnd = Child(t, "BoatEnd", b.root, d.PointPosition(d.boat.end));
  float boatSpeed = d.boat.speed;
  t.AddBuilder(boat, [boatSpeed](Eng::SceneObject& o, Eng::TemplateInstance&) {
    Look::Boat(o);
    o.AddComponent<BoatElement>().speed = boatSpeed;
  });
  int finalPos = Child(t, "FinalPos", b.root, d.PointPosition(d.finalPos));
  // The win's confetti: two cannons either side of the boat's course where the character
  // boards, thrown up and outwards, so that it rains beside the boat as it leaves and never
  // over it. Hidden until the win shows them.
  std::vector<int> confetti;
  const Eng::Vec3 course = d.PointPosition(d.boat.end) - d.PointPosition(d.boat.at);
  // The direction of the boat's course seen from above. A course shorter than 0.001 has no usable
  // direction to normalise, so +z stands in for it.
  const Eng::Vec2 heading = glm::length(Eng::Vec2(course.x, course.z)) > 1e-3f
                                ? glm::normalize(Eng::Vec2(course.x, course.z))
                                : Eng::Vec2(0.0f, 1.0f);
  // The heading turned by a quarter on the ground. For a boat leaving along +z, the heading (0, 1)
  // gives (-1, 0, 0), so side -1 puts the left cannon at +x and side 1 puts the right one at -x,
  // each 2.2 away from finalPos.
  const Eng::Vec3 across(-heading.y, 0.0f, heading.x);
  for (int side : {-1, 1}) {
    const Eng::Vec3 out = across * static_cast<float>(side);
    int cannon = Child(t, side < 0 ? "WinConfettiLeft" : "WinConfettiRight", b.root,
                       d.PointPosition(d.finalPos) + out * 2.2f + Eng::Vec3(0.0f, 0.2f, 0.0f), false);
    const uint32_t seed = side < 0 ? 11u : 23u;
    const Eng::Vec3 up(0.0f, 1.0f, 0.0f);
    // The shortest turn from straight up to a direction 20 degrees outward, made of about 0.94 up
    // and 0.34 out. glm::rotation needs unit vectors, hence the normalize.
    const Eng::Quat tilt = glm::rotation(up, glm::normalize(up * std::cos(glm::radians(20.0f)) +
                                                             out * std::sin(glm::radians(20.0f))));
    t.AddBuilder(cannon, [seed, tilt](Eng::SceneObject& o, Eng::TemplateInstance&) {
      o.transform().SetLocalRotation(tilt);
      Look::Confetti(o, seed);
    });
    confetti.push_back(cannon);
  }
  int camDefault = Child(t, "LevelDefaultCamPos", b.root, d.PointPosition(d.camera.levelDefault));
  int camWin = Child(t, "WinCamPos", b.root, d.PointPosition(d.camera.win));
  int mid = Child(t, "LevelMidPos", b.root, d.PointPosition(d.camera.mid));

  // --- references between the copies
  int root = b.root;
  const bool headingFixed = d.camera.headingFixed;
  // Captures node indices and looks them up in `c`, so that each copy is wired to its own objects
  // and none to those of another copy.
  t.AddLink([=](Eng::TemplateInstance& c) {
    auto* level = c.Get<LevelElement>(root);
    auto* grid = c.Get<GridElements>(root);
    if (!level || !grid) return;
    grid->leftBottom = c.Object(leftBottom);
    level->gridElements = grid;
    // The reader refuses a map without "S" or "T", so for a level it has read both startTile and
    // targetTile hold a node by now.
    level->playerTile = c.Get<GridTile>(startTile);
    level->endTarget = c.Object(targetTile);
    level->aStarAI = c.Get<AStarAI>(player);
    level->boatElement = c.Get<BoatElement>(boat);
    level->finalPos = c.Object(finalPos);
    level->levelDefaulCamPos = c.Object(camDefault);
    level->winCamPos = c.Object(camWin);
    level->levelMidPos = c.Object(mid);
    if (auto* reach = c.Get<TapReach>(root)) {
      reach->ripple = c.Object(ripple);
      if (Eng::SceneObject* w = c.Object(water)) reach->waterLine = w->transform().position().y;
    }
    level->cameraHeadingFixed = headingFixed;
    level->winConfettiList.clear();
    for (int cannon : confetti) level->winConfettiList.emplace_back(c.Object(cannon));
    if (auto* ai = c.Get<AStarAI>(player)) {
      ai->normalObj = c.Object(normal);
      ai->pushObj = c.Object(push);
      ai->deathSkullFX = c.Object(skull);
      ai->playerAnimator = c.Get<Eng::Animator>(player);
    }
    if (auto* bt = c.Get<BoatElement>(boat)) bt->boatEndPos = c.Object(boatEnd);
    // Stars are numbered in the order of tileNodes: column by column, and by rising y within a
    // column. Stars at (0, 2) and (1, 0) get 0 and 1, so a change in the order of the tile loop
    // would renumber them.
    int32_t stars = 0;
    for (const TileNodes& n : tileNodes) {
      auto* tile = c.Get<GridTile>(n.tile);
      if (!tile) continue;
      tile->tapFX = c.Object(n.tapFX);
      tile->highlightObj = c.Object(n.highlight);
      tile->directionObj = c.Object(n.direction);
      if (n.star >= 0) {
        tile->starObj = c.Object(n.star);
        tile->starIndex = stars++;
      }
    }
  });

  // Comes last, when b.tiles is complete, so that a builder can hang nodes on the tiles its
  // section names. A kind without a builder is passed over silently.
  for (const Levels::LevelSection& s : d.pieces) {
    auto it = PieceBuilders().find(s.kind);
    if (it != PieceBuilders().end()) it->second(s, b);
  }
  return tmpl;
}

// The template's link sets gridElements, so it must have run before this. Without a grid nothing
// is done.
void LevelBuilder::Prepare(LevelElement& level) {
  GridElements* grid = level.gridElements.Get();
  if (!grid) return;
  grid->GenerateGrid();
  // A block stands on a tile and is no tile of the board until it becomes floor in its gap
  // (then it joins the board); listed, it would answer for cells it has long left.
  auto& tiles = grid->allGrids;
  tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                             [](const Eng::Ref<Scripts::Elements::GridTile>& t) {
                               // A block is a GridTile too, which is how it gets into this list.
                               // For a plain tile the cast gives null and the tile stays; a block
                               // without a gridTile stays as well.
                               auto* block = dynamic_cast<Scripts::Elements::Obstacle*>(t.Get());
                               return block && block->gridTile;
                             }),
              tiles.end());
  grid->SetAllLevelElement();
  grid->ShowNeighbourTiles();
  // The same value LevelSource starts with, for a root that carries no LevelSource.
  float step = 0.5f;
  if (auto* src = level.gameObject().GetComponent<LevelSource>()) step = src->heightStep;
  ApplicationGame* app = Scripts::Elements::GridElements::App();
  GameData* gd = app ? app->GetGameData() : nullptr;
  // With a game running, its AStarElement makes the navigation scan. Without one the scene's
  // Pathfinder is scanned directly, with AStarElement's settings for this grid and step, so a
  // level can be prepared outside the game too.
  if (gd && gd->aStarElement) {
    gd->aStarElement->ScanBoard(*grid, step);
  } else {
    level.scene().Service<Eng::Pathfinder>().Scan(AStarElement::SettingsFor(*grid, step));
  }
}

}  // namespace Vantrel::Board
