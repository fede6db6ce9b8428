// The level-file sections of the guards and of the walls that stop their view.
#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/agent/FieldOfView.h"
#include "game/board/BoardLayers.h"
#include "game/board/ObstaclePieces.h"

namespace Vantrel::Board::Pieces {

using Levels::LevelChecks;
using Levels::LevelDesc;
using Levels::LevelSection;
using Levels::PieceKind;
using LineOfSight::FieldOfView;

namespace {

// What stops a guard's view unless the level says otherwise: walls, raised spikes and
// blocks, at rest, chosen or on the move.
constexpr Eng::LayerMask kViewBlockers = Eng::Layers::Mask(kDefaultLayer) | Eng::Layers::Mask(kBlockLayer) |
                                         Eng::Layers::Mask(kSelectedBlockLayer) | Eng::Layers::Mask(kScreenLayer);

// --- looks

// A guard of simple shapes: a purple body, a head and a visor that shows where it looks.
void GuardLook(Eng::SceneObject& body) {
  auto cloth = Eng::Material::Create(Eng::Palette::Guard);
  auto skin = Eng::Material::Create(Eng::Palette::Lighten(Eng::Palette::Guard, 0.6f));
  auto visor = Eng::Material::Create(Eng::Palette::Alarm);
  body.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Capsule(0.22f, 0.75f), cloth).blobShadow = true;
  Eng::SceneObject& head = body.scene().CreateObject("Head", &body.transform());
  head.transform().SetLocalPosition({0.0f, 0.88f, 0.0f});
  head.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Sphere(0.17f), skin);
  Eng::SceneObject& eye = body.scene().CreateObject("Visor", &head.transform());
  eye.transform().SetLocalPosition({0.0f, 0.02f, 0.13f});
  eye.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Box({0.22f, 0.06f, 0.08f}), visor);
}

constexpr float kGuardRadius = 0.22f;

// A round stone post from under the water up to a guard's feet.
void PostLook(Eng::SceneObject& body, float feetHeight) {
  const float bottom = -0.7f;  // below the lowest wave
  const float height = std::max(0.1f, feetHeight - bottom);
  Eng::SceneObject& post = body.scene().CreateObject("Post", &body.transform());
  post.transform().SetLocalPosition({0.0f, -height, 0.0f});
  post.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Cylinder(kGuardRadius + 0.08f, height, 16),
                                       Eng::Material::Create(Eng::Palette::StoneDark));
}

void AlarmLook(Eng::SceneObject& fx) {
  auto glow = Eng::Material::Create(Eng::Palette::Alarm);
  glow->unlit = true;
  fx.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Cone(0.12f, 0.35f, 12), glow).castShadows = false;
}

// The visible cone: a see-through warm fan laid just over the tiles, striped across in a
// light and a dark band so that it reads by its pattern, not by its hue alone, on light tiles
// (the dark bands) as on dark ones and the water (the light bands), and to eyes that do not
// tell orange from the tiles' beige.
std::shared_ptr<Eng::Texture> ConeStripes() {
  static const std::shared_ptr<Eng::Texture> stripes = [] {
    auto t = std::make_shared<Eng::Texture>(16, 4);
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 4; ++y)
        t->SetPixel(x, y, x < 8 ? Eng::Vec4(1.0f, 1.0f, 1.0f, 0.55f) : Eng::Vec4(0.42f, 0.26f, 0.2f, 1.0f));
    t->repeat = true;
    t->name = "cone stripes";
    return t;
  }();
  return stripes;
}

std::shared_ptr<Eng::Material> ConeMaterial() {
  auto m = Eng::Material::Create(Eng::Vec4(1.0f, 0.52f, 0.12f, 0.6f), Eng::RenderMode::Transparent);
  m->unlit = true;
  m->receiveShadows = false;
  m->texture = ConeStripes();
  return m;
}

// The cone's edge: a dark line round the fan, drawn over it.
std::shared_ptr<Eng::Material> ConeEdgeMaterial() {
  auto m = Eng::Material::Create(Eng::Vec4(0.36f, 0.07f, 0.03f, 0.9f), Eng::RenderMode::Transparent);
  m->unlit = true;
  m->receiveShadows = false;
  m->renderQueueOffset = 1;
  return m;
}

constexpr float kStripesPerUnit = 2.6f;  // light and dark band pairs per world unit
constexpr float kEdgeWidth = 0.07f;      // world units

// Gives the fan its stripes (uv running diagonally across the guard's frame, so the bands
// keep their width however wide the cone) and rebuilds its edge line in `edge`: a band along
// the inside of every side of the fan, the far arc where walls cut it included.
void DressCone(Eng::Mesh& fan, Eng::Mesh& edge) {
  const size_t n = fan.vertices.size();
  fan.uv.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Eng::Vec3& v = fan.vertices[i];
    fan.uv[i] = Eng::Vec2((v.x + v.z) * kStripesPerUnit * 0.7071f, 0.5f);
  }
  edge.Clear();
  if (n < 3) {
    edge.MarkChanged();
    return;
  }
  Eng::Vec3 centre(0.0f);
  for (const Eng::Vec3& v : fan.vertices) centre += v;
  centre /= static_cast<float>(n);
  for (size_t i = 0; i < n; ++i) {
    const Eng::Vec3 a = fan.vertices[i], b = fan.vertices[(i + 1) % n];
    const Eng::Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length < 1e-5f) continue;
    Eng::Vec3 inward(-d.z / length, 0.0f, d.x / length);
    if (glm::dot(inward, centre - a) < 0.0f) inward = -inward;
    const auto base = static_cast<uint32_t>(edge.vertices.size());
    const Eng::Vec3 lift(0.0f, 0.004f, 0.0f);
    edge.vertices.insert(edge.vertices.end(),
                         {a + lift, b + lift, b + inward * kEdgeWidth + lift, a + inward * kEdgeWidth + lift});
    // Both windings: seen from above whichever way the fan runs.
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) edge.triangles.push_back(base + k);
  }
  edge.RecalculateNormals();
  edge.MarkChanged();
}

void WallLook(Eng::SceneObject& o, float size, float height) {
  auto mesh = Eng::Primitives::Box(Eng::Vec3(size, height, size));
  for (Eng::Vec3& v : mesh->vertices) v.y += height * 0.5f;
  mesh->MarkChanged();
  o.AddComponent<Eng::MeshRenderer>(mesh, Eng::Material::Create(Eng::Palette::StoneDark)).blobShadow = true;
}

bool CheckLayers(const LevelSection& s, const char* key, LevelChecks& checks) {
  const auto* e = s.Find(key);
  if (!e) return true;
  for (size_t i = 0; i < e->values.size(); ++i) {
    float v = 0.0f;
    if (!checks.Number(*e, i, v)) return false;
  }
  return true;
}

Eng::LayerMask LayersOf(const LevelSection& s, const LevelDesc& d, const char* key, Eng::LayerMask fallback) {
  const auto* e = s.Find(key);
  if (!e) return fallback;
  Eng::LayerMask m = 0;
  for (size_t i = 0; i < e->values.size(); ++i) m |= Eng::Layers::Mask(static_cast<int>(NumberOf(s, d, key, 0.0f, i)));
  return m;
}

bool CheckGuard(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  Levels::BoardPoint p;
  if (!checks.Point(*s.Find("at"), p)) return false;
  // The loader has held each number to its range (game/board/LevelRanges.cpp).
  const char* keys[] = {"facing", "radius", "angle", "resolution", "iterations", "threshold", "cutaway"};
  float values[std::size(keys)] = {0, 3.0f, 60.0f, 0.5f};
  for (size_t i = 0; i < std::size(keys); ++i)
    if (const auto* e = s.Find(keys[i]); e && !checks.Number(*e, 0, values[i])) return false;
  // The fan needs at least one step between its edges.
  if (std::nearbyint(values[2] * values[3]) < 1.0f)
    return checks.Fail(s.line, "\"angle\" x \"resolution\" must give at least one ray step");
  return CheckLayers(s, "targetLayers", checks) && CheckLayers(s, "obstacleLayers", checks);
}

// Where a guard's eyes are: at half the character's height over its tile unless the level
// says where.
Levels::BoardPoint GuardEyes(const LevelSection& s, const LevelDesc& d) {
  LevelChecks checks(d, d.file);
  Levels::BoardPoint at;
  checks.Point(*s.Find("at"), at);
  const bool hasHeight = s.Find("at")->values.size() >= 3;
  if (hasHeight) return at;
  at.height = 0.5f;
  const Eng::Vec2i cell(static_cast<int>(std::nearbyint(at.cell.x)), static_cast<int>(std::nearbyint(at.cell.y)));
  if (d.OnMap(cell.x, cell.y) && d.cell(cell.x, cell.y).hasTile) at.height += d.CellHeight(cell.x, cell.y);
  return at;
}

// What stops the view over the level as it starts, in the level's own frame: walls and
// raised spikes (the default layer), blocks at rest (the block layer), and raised tiles
// when the guard's obstacle layers name the tiles' layer.
std::vector<LineOfSight::ViewBox> ViewBlockersAtStart(const LevelDesc& d, Eng::LayerMask mask) {
  std::vector<LineOfSight::ViewBox> boxes;
  const float size = d.tileSize;
  auto box = [&](const Eng::Vec2i& c, float bottom, float top, float edge) {
    const Eng::Vec3 centre = d.PointPosition({Eng::Vec2(c), 0.0f});
    boxes.push_back({{centre.x - edge * 0.5f, bottom, centre.z - edge * 0.5f},
                     {centre.x + edge * 0.5f, top, centre.z + edge * 0.5f}});
  };
  auto top = [&](const Eng::Vec2i& c) { return d.cell(c.x, c.y).hasTile ? d.CellHeight(c.x, c.y) : 0.0f; };
  const bool walls = (mask & Eng::Layers::Mask(kDefaultLayer)) != 0;
  const bool blocks = (mask & (Eng::Layers::Mask(kBlockLayer) | Eng::Layers::Mask(kScreenLayer))) != 0;
  for (const LevelSection& p : d.pieces) {
    if (p.kind == "wall" && walls) {
      const float h = NumberOf(p, d, "height", 1.0f);
      for (const Eng::Vec2i& c : CellsOf(p, d, "at")) box(c, top(c), top(c) + h, size);
    } else if (p.kind == "block" && blocks) {
      for (const Eng::Vec2i& c : CellsOf(p, d, "at")) box(c, top(c), top(c) + kBlockScale * size, kBlockScale * size);
    } else if (p.kind == "spikes" && walls && FlagOf(p, "up", true)) {
      for (const Eng::Vec2i& c : CellsOf(p, d, "guard")) box(c, top(c) + 0.05f, top(c) + 0.65f, 0.8f * size);
    }
  }
  if (mask & Eng::Layers::Mask(kGroundLayer))
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (d.cell(x, y).hasTile) box({x, y}, -100.0f, top({x, y}), size);
  return boxes;
}

Eng::LayerMask TargetsOf(const LevelSection& s, const LevelDesc& d) {
  return LayersOf(s, d, "targetLayers", Eng::Layers::Mask(kPlayerLayer));
}

// A guard that sees the character where it starts would catch it before the first tap, and
// one that cannot see the character's layer sees nobody: both are mistakes in the level.
bool CheckGuardWhole(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  if (!(TargetsOf(s, d) & Eng::Layers::Mask(kPlayerLayer)))
    return checks.Fail(s.Find("targetLayers")->line, "\"targetLayers\" leave out the character's layer (" +
                                                         std::to_string(kPlayerLayer) + "): the guard would see nobody");
  const Levels::BoardPoint eyes = GuardEyes(s, d);
  const Eng::Vec3 feet = d.PointPosition({Eng::Vec2(d.start), d.CellHeight(d.start.x, d.start.y)});
  const Eng::LayerMask blockers = LayersOf(s, d, "obstacleLayers", kViewBlockers);
  if (LineOfSight::FieldOfView::Sees(d.PointPosition(eyes), NumberOf(s, d, "facing", 0.0f), NumberOf(s, d, "radius", 3.0f),
                                     NumberOf(s, d, "angle", 60.0f), feet, kCharacterRadius, kCharacterHeight,
                                     ViewBlockersAtStart(d, blockers)))
    return checks.Fail(s.line, "the guard sees the start tile (" + std::to_string(d.start.x) + " " +
                                   std::to_string(d.start.y) + "): the character would be caught before the first tap");
  return true;
}

// A wall on the start or the target leaves the level unwinnable, and one on a star hides it.
bool CheckWallWhole(const LevelSection& s, const LevelDesc& d, LevelChecks& checks) {
  for (const auto& e : s.entries) {
    if (e.key != "at") continue;
    std::vector<Eng::Vec2i> cells;
    if (!checks.Cells(e, cells)) return false;
    for (const Eng::Vec2i& c : cells) {
      const std::string where = "(" + std::to_string(c.x) + " " + std::to_string(c.y) + ")";
      if (c == d.start || c == d.target) return checks.Fail(e.line, "a wall cannot stand on the start or the target " + where);
      if (d.cell(c.x, c.y).star) return checks.Fail(e.line, "a wall would hide the star at " + where);
    }
  }
  return true;
}

void BuildGuard(const LevelSection& s, LevelBuild& b) {
  const LevelDesc& d = b.desc;
  Levels::BoardPoint at = GuardEyes(s, d);
  const bool hasHeight = s.Find("at")->values.size() >= 3;
  const Eng::Vec2i cell(static_cast<int>(std::nearbyint(at.cell.x)), static_cast<int>(std::nearbyint(at.cell.y)));
  const float facing = NumberOf(s, d, "facing", 0.0f);
  const float radius = NumberOf(s, d, "radius", 3.0f);
  const float angle = NumberOf(s, d, "angle", 60.0f);
  const float resolution = NumberOf(s, d, "resolution", 0.5f);
  const int iterations = static_cast<int>(NumberOf(s, d, "iterations", 4.0f));
  const float threshold = NumberOf(s, d, "threshold", 0.5f);
  const float cutaway = NumberOf(s, d, "cutaway", 0.1f);
  const Eng::LayerMask targets = TargetsOf(s, d);
  const Eng::LayerMask blockers = LayersOf(s, d, "obstacleLayers", kViewBlockers);

  const int guard = b.tmpl.AddNode("Guard " + s.name, b.root);
  b.tmpl.node(guard).position = d.PointPosition(at);
  b.tmpl.node(guard).eulerAngles = Eng::Vec3(0.0f, facing, 0.0f);
  const int body = b.tmpl.AddNode("GuardBody", guard);
  // The body stands on the floor under the eyes.
  const float feet = hasHeight ? -at.height : -0.5f;
  // A guard set off a tile's middle would overhang the water, or stand where the character
  // walks past; such a guard stands on a stone post of its own just off the tile's edge (its
  // eyes, and so what it sees, stay where the level puts them). A guard over water gets a
  // post too.
  const bool onTile = d.OnMap(cell.x, cell.y) && d.cell(cell.x, cell.y).hasTile;
  Eng::Vec3 shift(0.0f);  // world units, from the eyes to the body
  bool post = !onTile;
  if (onTile) {
    const Eng::Vec2 off((at.cell.x - static_cast<float>(cell.x)) * d.pitchX(),
                        (at.cell.y - static_cast<float>(cell.y)) * d.pitchY());
    const float half = d.tileSize * 0.5f, reach = half - kGuardRadius;
    const bool alongX = std::fabs(off.x) >= std::fabs(off.y);
    const float along = alongX ? off.x : off.y;
    if (std::fabs(off.x) > reach || std::fabs(off.y) > reach) {
      const float side = (along < 0.0f ? -1.0f : 1.0f) * (half + d.gap.x * 0.5f + kGuardRadius + 0.04f);
      if (alongX) shift.x = side - off.x;
      else shift.z = side - off.y;
      post = true;
    }
  }
  const Eng::Vec3 bodyAt = Eng::Vec3(0.0f, feet, 0.0f) + glm::inverse(Eng::Math::Euler(0.0f, facing, 0.0f)) * shift;
  b.tmpl.node(body).position = bodyAt;
  const float feetY = at.height + feet;  // the body's feet, height over the board
  b.tmpl.AddBuilder(body, [post, feetY](Eng::SceneObject& o, Eng::TemplateInstance&) {
    GuardLook(o);
    if (post) PostLook(o, feetY);
  });
  const int alarm = b.tmpl.AddNode("EnemyFX", guard);
  b.tmpl.node(alarm).position = Eng::Vec3(0.0f, 0.8f, 0.0f);
  b.tmpl.node(alarm).eulerAngles = Eng::Vec3(180.0f, 0.0f, 0.0f);
  b.tmpl.AddBuilder(alarm, [](Eng::SceneObject& o, Eng::TemplateInstance&) { AlarmLook(o); });
  const int cone = b.tmpl.AddNode("ViewCone", guard);
  b.tmpl.node(cone).position = Eng::Vec3(0.0f, feet + 0.02f, 0.0f);
  b.tmpl.AddBuilder(cone, [](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& r = o.AddComponent<Eng::MeshRenderer>();
    r.sharedMaterials.push_back(ConeMaterial());
    r.castShadows = false;
  });
  const int coneEdge = b.tmpl.AddNode("ViewConeEdge", cone);
  b.tmpl.AddBuilder(coneEdge, [](Eng::SceneObject& o, Eng::TemplateInstance&) {
    auto& r = o.AddComponent<Eng::MeshRenderer>(std::make_shared<Eng::Mesh>(), ConeEdgeMaterial());
    r.castShadows = false;
  });
  b.tmpl.AddLink([=](Eng::TemplateInstance& copy) {
    Eng::SceneObject* g = copy.Object(guard);
    if (!g) return;
    // Added here, once the cone's renderer and the effect exist, so that its creation step
    // finds them.
    auto& fov = g->AddComponent<FieldOfView>();
    fov.viewRadius = radius;
    fov.viewAngle = angle;
    fov.meshResolution = resolution;
    fov.edgeResolveIterations = iterations;
    fov.edgeDstThreshold = threshold;
    fov.maskCutawayDst = cutaway;
    fov.targetMask = targets;
    fov.obstacleMask = blockers;
    fov.viewMeshFilter = copy.Get<Eng::MeshRenderer>(cone);
    if (auto* edge = copy.Get<Eng::MeshRenderer>(coneEdge)) {
      std::shared_ptr<Eng::Mesh> edgeMesh = edge->mesh;
      fov.dressMesh = [edgeMesh](Eng::Mesh& fan) { DressCone(fan, *edgeMesh); };
    }
    fov.guardEnemey = copy.Object(body);
    fov.enemyFX = copy.Object(alarm);
  });
}

bool CheckWall(const LevelSection& s, const LevelDesc&, LevelChecks& checks) {
  std::vector<Eng::Vec2i> cells;
  for (const auto& e : s.entries)
    if (e.key == "at" && !checks.Cells(e, cells)) return false;
  for (const Eng::Vec2i& c : cells)
    if (!checks.Claim(c, "wall", s.line, "a wall") || !checks.Claim(c, "block", s.line, "a wall")) return false;
  float v = 0.0f;
  if (const auto* e = s.Find("height"); e && !checks.Number(*e, 0, v)) return false;
  return true;
}

void BuildWall(const LevelSection& s, LevelBuild& b) {
  const LevelDesc& d = b.desc;
  const float height = NumberOf(s, d, "height", 1.0f);
  const float size = d.tileSize;
  for (const Eng::Vec2i& c : CellsOf(s, d, "at")) {
    const int node = b.tmpl.AddNode("Wall", b.board);
    b.tmpl.node(node).position = d.cell(c.x, c.y).hasTile ? b.CellTop(c.x, c.y) : d.PointPosition({Eng::Vec2(c), 0.0f});
    b.tmpl.node(node).layer = kDefaultLayer;
    b.tmpl.AddBuilder(node, [=](Eng::SceneObject& o, Eng::TemplateInstance&) {
      auto& col = o.AddComponent<Eng::BoxCollider>();
      col.size = Eng::Vec3(size, height, size);
      col.center = Eng::Vec3(0.0f, height * 0.5f, 0.0f);
      WallLook(o, size, height);
    });
  }
}

}  // namespace

void RegisterGuardPieces() {
  PieceKind guard;
  guard.keys = {"at",        "facing",    "radius",  "angle",        "resolution",    "iterations",
                "threshold", "cutaway",   "targetLayers", "obstacleLayers"};
  guard.required = {"at"};
  guard.check = CheckGuard;
  guard.checkWhole = CheckGuardWhole;
  Levels::LevelFile::RegisterPiece("guard", guard);
  LevelBuilder::RegisterPieceBuilder("guard", BuildGuard);

  PieceKind wall;
  wall.keys = {"at", "height"};
  wall.repeatable = {"at"};
  wall.required = {"at"};
  wall.check = CheckWall;
  wall.checkWhole = CheckWallWhole;
  Levels::LevelFile::RegisterPiece("wall", wall);
  LevelBuilder::RegisterPieceBuilder("wall", BuildWall);
}

}  // namespace Vantrel::Board::Pieces
