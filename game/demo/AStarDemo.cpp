/*
 * Builds a small walled board on which a mover walks to clicked cells while guards sweep their
 * view cones across it. The builder creates the walls before the path finder and wires the
 * components to each other. From then on a release of the pointer becomes a ground point, a grid
 * node and a path request. Late in each frame the mover is put back if it has ended up off the
 * board or in a wall. Each guard sweeps until its field of view reports a sighting, holds still
 * for a while, then starts the search again.
 */
#include "game/demo/AStarDemo.h"

#include <cmath>

#include "app/ScriptHooks.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/agent/FieldOfView.h"
#include "game/agent/astar/Grid.h"
#include "game/agent/astar/PathFinding.h"
#include "game/agent/astar/PathRequestManager.h"
#include "game/agent/astar/PlayerController.h"
#include "game/agent/astar/Unit.h"

namespace Vantrel::Demo {

using Scripts::A_Star::Grid;
using Scripts::A_Star::Node;
using Scripts::A_Star::PlayerController;
using Scripts::A_Star::Unit;

namespace {

// The walls' layer serves both as the grid's unwalkable mask and as the guards' obstacle mask, so
// one change here reaches path finding and sight together.
constexpr int kWallLayer = 10;
constexpr int kMoverLayer = 9;

// The position is local when a parent is given and in world space otherwise. Only a renderer is
// added; whatever needs a collider gets it from the caller.
Eng::SceneObject& Shape(Eng::Scene& scene, const std::string& name, std::shared_ptr<Eng::Mesh> mesh,
                        const Eng::Vec4& colour, const Eng::Vec3& at, Eng::Transform* parent = nullptr) {
  Eng::SceneObject& o = scene.CreateObject(name, parent);
  if (parent) o.transform().SetLocalPosition(at);
  else o.transform().SetPosition(at);
  o.AddComponent<Eng::MeshRenderer>(std::move(mesh), Eng::Material::Create(colour));
  return o;
}

// Wall cells: an L in the lower left, a bar across the middle with a door, a pillar pair
// on the right.
const std::vector<Eng::Vec2i>& WallCells() {
  static const std::vector<Eng::Vec2i> cells = [] {
    std::vector<Eng::Vec2i> c;
    for (int y = 3; y <= 5; ++y) c.emplace_back(3, y);
    c.emplace_back(4, 3);
    // Leaving out x = 6 and 7 makes the door two cells wide. The bar starts at x = 1, so column 0
    // is a second way past it.
    for (int x = 1; x <= 10; ++x)
      if (x != 6 && x != 7) c.emplace_back(x, 7);
    c.emplace_back(9, 3);
    c.emplace_back(9, 4);
    return c;
  }();
  return cells;
}

// The yaw is the middle of the guard's sweep in degrees; the phase is in seconds and keeps the
// guards from turning in step.
struct GuardPlace {
  Eng::Vec2i cell;
  float yaw;
  float phase;
};

}  // namespace

// Cells are one unit apart and the board is centred on the origin: a side of 12 would put cell 0
// at -5.5 and cell 11 at 5.5.
Eng::Vec3 DemoCell(int x, int y) { return {x - (kDemoSide - 1) * 0.5f, 0.0f, y - (kDemoSide - 1) * 0.5f}; }

AStarDemo BuildAStarDemo(Eng::Scene& scene) {
  using namespace Eng::Palette;
  AStarDemo demo;
  scene.BeginBatch();

  Eng::SceneObject& camObj = scene.CreateObject("Main Camera");
  camObj.tag = "MainCamera";
  Eng::Camera& cam = camObj.AddComponent<Eng::Camera>();
  cam.fieldOfView = 50.0f;
  cam.backgroundColor = Water;
  camObj.transform().SetPosition({0.0f, 21.0f, -15.0f});
  camObj.transform().SetEulerAngles({55.0f, 0.0f, 0.0f});
  Eng::SceneObject& sun = scene.CreateObject("Sun");
  sun.transform().SetEulerAngles({55.0f, 35.0f, 0.0f});
  sun.AddComponent<Eng::Light>();

  // The floor: a checker of flat tiles, the walls solid stone on their own layer.
  const Eng::Vec4 tileB = Lighten(TileTop, 0.35f);
  // The tiles are 0.2 thick and lowered by 0.1, so their tops lie at y = 0, the plane that GoTo
  // intersects.
  auto tileMesh = Eng::Primitives::Box({0.96f, 0.2f, 0.96f});
  for (int y = 0; y < kDemoSide; ++y)
    for (int x = 0; x < kDemoSide; ++x)
      Shape(scene, "Tile", tileMesh, (x + y) % 2 ? TileTop : tileB, DemoCell(x, y) + Eng::Vec3(0.0f, -0.1f, 0.0f));
  // A little narrower than a cell, so that the finder's check of a neighbouring cell does
  // not touch the wall.
  auto wallMesh = Eng::Primitives::Box({0.96f, 1.2f, 0.96f});
  for (const Eng::Vec2i& c : WallCells()) {
    Eng::SceneObject& w = Shape(scene, "Wall", wallMesh, StoneDark, DemoCell(c.x, c.y) + Eng::Vec3(0.0f, 0.6f, 0.0f));
    w.SetLayer(kWallLayer);
    // The collider leaves 0.05 free on each side of its one-unit cell.
    w.AddComponent<Eng::BoxCollider>().size = Eng::Vec3(0.9f, 1.2f, 0.9f);
  }
  scene.EndBatch();

  // The finder reads the walls when it wakes, so it comes after them.
  scene.BeginBatch();
  Eng::SceneObject& finder = scene.CreateObject("PathFinder");
  finder.AddComponent<Scripts::A_Star::PathRequestManager>();
  finder.AddComponent<Scripts::A_Star::PathFinding>();
  Grid& grid = finder.AddComponent<Grid>();
  grid.GridWorldSize = {static_cast<float>(kDemoSide), static_cast<float>(kDemoSide)};
  // A radius of 0.5 makes a node one unit wide, the spacing of DemoCell, so the world size above
  // is also the number of cells per side.
  grid.NodeRadius = 0.5f;
  grid.UnwalkableLayer = Eng::Layers::Mask(kWallLayer);
  // Straight steps only: a diagonal step would cut a wall's corner.
  grid.AllowDiagonalMovement = false;
  demo.grid = &grid;

  Eng::SceneObject& mover = scene.CreateObject("Mover");
  mover.transform().SetPosition(DemoCell(1, 1));
  mover.SetLayer(kMoverLayer);
  // The shapes below carry no colliders, so this sphere is the mover's whole physical body, on the
  // layer the guards search.
  mover.AddComponent<Eng::SphereCollider>().radius = 0.3f;
  Shape(scene, "Body", Eng::Primitives::Capsule(0.22f, 0.72f), Character, Eng::Vec3(0.0f), &mover.transform())
      .GetComponent<Eng::MeshRenderer>()
      ->blobShadow = true;
  Shape(scene, "Head", Eng::Primitives::Sphere(0.2f), Character, {0.0f, 0.88f, 0.0f}, &mover.transform());
  Shape(scene, "Cap", Eng::Primitives::Cylinder(0.21f, 0.1f, 20), CharacterAccent, {0.0f, 0.98f, 0.0f},
        &mover.transform());
  Shape(scene, "Nose", Eng::Primitives::Sphere(0.06f), CharacterAccent, {0.0f, 0.9f, 0.2f}, &mover.transform());
  auto& keys = mover.AddComponent<PlayerController>();
  keys.moveSpeed = 4.0f;
  Unit& unit = mover.AddComponent<Unit>();
  unit.Speed = 4.0f;
  unit.RotationSpeed = 10.0f;
  demo.unit = &unit;
  demo.mover = &mover;

  Eng::SceneObject& marker =
      Shape(scene, "Marker", Eng::Primitives::Cylinder(0.3f, 0.03f, 24), Highlight, DemoCell(1, 1));
  // Hidden until GoTo accepts a cell.
  marker.SetActive(false);
  auto& click = mover.AddComponent<DemoClickToMove>();
  click.unit = &unit;
  click.grid = &grid;
  click.marker = &marker;

  const GuardPlace places[] = {{{10, 1}, -60.0f, 0.0f}, {{1, 10}, 135.0f, 2.0f}, {{10, 10}, 210.0f, 4.0f}};
  for (const GuardPlace& p : places) {
    Eng::SceneObject& g = scene.CreateObject("Guard");
    // The guard's origin is half a unit up, and its body is lowered by the same amount to stand on
    // the floor.
    g.transform().SetPosition(DemoCell(p.cell.x, p.cell.y) + Eng::Vec3(0.0f, 0.5f, 0.0f));
    g.transform().SetEulerAngles({0.0f, p.yaw, 0.0f});
    Eng::SceneObject& body =
        Shape(scene, "GuardBody", Eng::Primitives::Capsule(0.22f, 0.75f), Guard, {0.0f, -0.5f, 0.0f}, &g.transform());
    body.GetComponent<Eng::MeshRenderer>()->blobShadow = true;
    Shape(scene, "Head", Eng::Primitives::Sphere(0.17f), Lighten(Guard, 0.6f), {0.0f, 0.88f, 0.0f}, &body.transform());
    Shape(scene, "Visor", Eng::Primitives::Box({0.22f, 0.06f, 0.08f}), Alarm, {0.0f, 0.9f, 0.13f}, &body.transform());
    Eng::SceneObject& alarm =
        Shape(scene, "EnemyFX", Eng::Primitives::Cone(0.15f, 0.3f, 12), Alarm, {0.0f, 1.1f, 0.0f}, &g.transform());
    alarm.transform().SetLocalEulerAngles({180.0f, 0.0f, 0.0f});
    Eng::SceneObject& coneObj = scene.CreateObject("ViewCone", &g.transform());
    // Half a unit up less 0.48 leaves the cone 0.02 above the floor, so it does not flicker
    // against the tiles.
    coneObj.transform().SetLocalPosition({0.0f, -0.48f, 0.0f});
    auto& cone = coneObj.AddComponent<Eng::MeshRenderer>();
    // Each guard gets its own material, because the sweep recolours it on a sighting; a shared one
    // would turn every cone red.
    auto coneMat = Eng::Material::Create(Eng::Vec4(1.0f, 0.55f, 0.15f, 0.35f), Eng::RenderMode::Transparent);
    coneMat->unlit = true;
    coneMat->receiveShadows = false;
    cone.sharedMaterials.push_back(coneMat);
    cone.castShadows = false;

    auto& fov = g.AddComponent<LineOfSight::FieldOfView>();
    fov.viewRadius = 5.0f;
    fov.viewAngle = 60.0f;
    fov.meshResolution = 1.0f;
    fov.edgeResolveIterations = 4;
    fov.edgeDstThreshold = 0.5f;
    fov.maskCutawayDst = 0.1f;
    fov.targetMask = Eng::Layers::Mask(kMoverLayer);
    fov.obstacleMask = Eng::Layers::Mask(kWallLayer);
    fov.viewMeshFilter = &cone;
    fov.guardEnemey = &body;
    fov.enemyFX = &alarm;
    auto& sweep = g.AddComponent<DemoGuardSweep>();
    sweep.view = &fov;
    sweep.coneMaterial = coneMat;
    sweep.calmColour = coneMat->color;
    sweep.phase = p.phase;
    demo.guards.push_back(&fov);
  }
  scene.EndBatch();
  return demo;
}

// --- click to move

void DemoClickToMove::Awake() {
  // Scripts tap the demo's cells as they tap the game's (tapcell X Y).
  App::SetCellToWorld([](const Eng::Vec2i& cell) -> std::optional<Eng::Vec3> {
    // Cells off the board give no point, so a script cannot tap outside it.
    if (cell.x < 0 || cell.y < 0 || cell.x >= kDemoSide || cell.y >= kDemoSide) return std::nullopt;
    return DemoCell(cell.x, cell.y);
  });
}

// The hook is set on the app, not the scene; left in place, it would go on answering with this
// board's cells after the demo is gone.
void DemoClickToMove::OnDestroy() { App::SetCellToWorld(nullptr); }

// True means that a walkable cell was picked and a path asked for, not that a path was found. On
// false the target and the marker stay as they were.
bool DemoClickToMove::GoTo(const Eng::Vec2& screen) {
  Eng::Camera* cam = Eng::Camera::main(scene());
  Unit* u = unit.Get();
  Grid* g = grid.Get();
  if (!cam || !u || !g) return false;
  const Eng::Ray ray = cam->ScreenPointToRay(screen);
  // A ray level with the ground never meets it, and the division below would blow up.
  if (std::fabs(ray.direction.y) < 1e-6f) return false;
  // Solves origin.y + t * direction.y = 0: from a height of 21 with a direction of -0.7 in y, t is
  // 30. A t of zero or less puts the ground behind the camera.
  const float t = -ray.origin.y / ray.direction.y;
  if (t <= 0.0f) return false;
  const Eng::Vec3 ground = ray.GetPoint(t);
  const float half = kDemoSide * 0.5f;
  if (std::fabs(ground.x) >= half || std::fabs(ground.z) >= half) return false;
  Node* node = g->GetNodeFromWorldPosition(ground);
  if (!node || !node->Walkable) return false;
  // FindPath takes no arguments, so the target has to be set before the call.
  u->TargetPosition = node->WorldPoint;
  u->targetCoord = {node->GridX, node->GridY};
  u->FindPath();
  if (Eng::SceneObject* m = marker.Get()) {
    // Lifted by 0.01 to keep its underside off the tile tops.
    m->transform().SetPosition(node->WorldPoint + Eng::Vec3(0.0f, 0.01f, 0.0f));
    m->SetActive(true);
  }
  return true;
}

void DemoClickToMove::Update() {
  Eng::Input& input = scene().Service<Eng::Input>();
  // A click or a tap picks the cell when it is released: a press and release that fall in
  // one frame (a quick click) never show the pressed phase, but always the release.
  for (const Eng::Pointer& p : input.pointers())
    if (p.phase == Eng::PointerPhase::Ended) {
      GoTo(p.position);
      // One pick a frame: when several pointers are released together, the first one listed
      // decides.
      break;
    }
  // The mover faces the mouse only while it is not walking a path: a walk faces its way.
  if (auto* keys = gameObject().GetComponent<PlayerController>())
    if (Unit* u = unit.Get()) keys->faceMouse = !u->IsFollowing();
  // Keys take over from a path.
  if (PlayerController::Axes(input) != Eng::Vec2(0.0f))
    if (Unit* u = unit.Get()) {
      // This comes after the click, so a movement key held in the same frame cancels the path just
      // asked for.
      u->StopFollowingPath();
      if (Eng::SceneObject* m = marker.Get()) m->SetActive(false);
    }
}

// Runs after the frame's Update calls, so it judges where the mover ended up, whether keys or a
// path took it there.
void DemoClickToMove::LateUpdate() {
  Grid* g = grid.Get();
  const Eng::Vec3 at = transform().position();
  // The margin of 0.3 equals the mover's collider radius, so its body stays on the board and not
  // just its centre.
  const float half = kDemoSide * 0.5f - 0.3f;
  Node* node = g ? g->GetNodeFromWorldPosition(at) : nullptr;
  const bool good = std::fabs(at.x) <= half && std::fabs(at.z) <= half && node && node->Walkable;
  if (good) {
    lastGood_ = at;
    hasLastGood_ = true;
  } else if (hasLastGood_) {
    // The whole position goes back, not just the offending axis, so the mover stops at a wall
    // instead of sliding along it. Until a good place has been seen there is nothing to go back
    // to.
    transform().SetPosition(lastGood_);
  }
}

// --- guards

void DemoGuardSweep::Start() { baseYaw_ = transform().eulerAngles().y; }

// A negative caughtFor_ means the guard is sweeping; from zero up it is the time since the
// sighting. The frame of a sighting already counts towards the hold, and the frame that ends the
// hold goes straight on to sweep.
void DemoGuardSweep::Update() {
  LineOfSight::FieldOfView* fov = view.Get();
  if (!fov) return;
  if (caughtFor_ < 0.0f && fov->isCheckComplete) {
    caughtFor_ = 0.0f;
    ++sightings;
    if (coneMaterial) coneMaterial->color = caughtColour;
  }
  if (caughtFor_ >= 0.0f) {
    // Frozen on the mover while the cone is red.
    caughtFor_ += Eng::Time::deltaTime;
    if (caughtFor_ < caughtHold) return;
    caughtFor_ = -1.0f;
    if (coneMaterial) coneMaterial->color = calmColour;
    // Cleared while caughtFor_ is negative again; otherwise the next Update would count the same
    // sighting twice.
    fov->isCheckComplete = false;
    fov->visibleTargets.clear();
    fov->HideFX();
    fov->StartRoutine(fov->FindTargetsWithDelay(LineOfSight::FieldOfView::kSearchInterval));
  }
  constexpr float kTwoPi = 6.28318530718f;
  // The angle comes from the clock and is not added up, so it cannot drift, and after a hold the
  // guard takes the angle due at that moment. A quarter period in, the yaw is the base plus the
  // full amplitude; at three quarters it is the base minus it.
  const float yaw = baseYaw_ + amplitude * std::sin((static_cast<float>(Eng::Time::time) + phase) * kTwoPi / period);
  transform().SetEulerAngles({0.0f, yaw, 0.0f});
}

}  // namespace Vantrel::Demo
