/*
 * Builds a sample board entirely in code: camera and light first, then sea, tiles, obstacles,
 * figures, arrows and confetti. Cells are one world unit apart, with tile (x, z) placed at exactly
 * those coordinates, and the fixed positions of the other pieces rely on that grid. Plain pieces
 * go through Piece, while figures are Models assembled from primitives. Meshes and materials are
 * shared between pieces where possible, so editing a shared one affects its other users. It only
 * adds objects and does not clear the scene.
 */
#include "engine/render/RenderDemo.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Eng {
namespace {

std::shared_ptr<Texture> ArrowTexture() {
  const int n = 64;
  auto t = std::make_shared<Texture>(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Both axes run from -0.5 to 0.5, and v is flipped because pixel rows count downward: row 0
      // gives about 0.492.
      float u = (x + 0.5f) / n - 0.5f, v = 0.5f - (y + 0.5f) / n;  // v up
      // The half-width shrinks linearly with height, from about 0.41 at the base of the head to
      // zero at the tip, v = 0.42.
      bool head = v > 0.05f && v < 0.42f && std::abs(u) < (0.42f - v) * 1.1f;
      // The shaft reaches 0.06 while the head starts at 0.05; the overlap prevents a transparent
      // seam between them.
      bool shaft = v <= 0.06f && v > -0.4f && std::abs(u) < 0.11f;
      t->SetPixel(x, y, Vec4(1.0f, 1.0f, 1.0f, (head || shaft) ? 1.0f : 0.0f));
    }
  return t;
}

SceneObject& Piece(Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh,
                   std::vector<std::shared_ptr<Material>> materials, const Vec3& pos) {
  SceneObject& o = scene.CreateObject(name);
  o.transform().SetPosition(pos);
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.sharedMaterials = std::move(materials);
  return o;
}

// A vision cone lying on the board: a fan of triangles, rebuilt when its reach changes.
std::shared_ptr<Mesh> VisionFan(float reach, float halfAngle, int steps) {
  auto m = std::make_shared<Mesh>();
  m->dynamic = true;
  m->vertices.push_back(Vec3(0.0f));
  for (int i = 0; i <= steps; ++i) {
    // Angles are measured from +z, since sine feeds x, so the fan opens along the object's forward
    // axis. A half angle of 28 with 16 steps runs from -28 to 28 in steps of 3.5 degrees.
    float a = glm::radians(-halfAngle + 2.0f * halfAngle * i / steps);
    m->vertices.push_back(Vec3(std::sin(a) * reach, 0.0f, std::cos(a) * reach));
  }
  // Vertex 0 is the tip and the rim is 1 to steps + 1, which is why the loop above includes steps.
  // With 16 steps, the last triangle is 0, 16, 17.
  for (int i = 1; i <= steps; ++i) m->triangles.insert(m->triangles.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
  m->RecalculateNormals();
  m->MarkChanged();
  return m;
}

}  // namespace

void BuildRenderDemo(Scene& scene) {
  using namespace Palette;
  const int W = 5, H = 7;
  // Tiles sit at 0 to W - 1 and 0 to H - 1, so the middle of the board is (2, 0, 3), not half of W
  // and H.
  const Vec3 centre((W - 1) * 0.5f, 0.0f, (H - 1) * 0.5f);

  SceneObject& camObj = scene.CreateObject("Main Camera");
  camObj.tag = "MainCamera";
  Camera& cam = camObj.AddComponent<Camera>();
  cam.fieldOfView = 42.0f;
  cam.backgroundColor = Water;
  // This puts the camera at (2, 11.5, -4). Pitched down 57 degrees, its view meets the board about
  // 7.5 units ahead, near z = 3.5 and so close to the middle.
  camObj.transform().SetPosition(centre + Vec3(0.0f, 11.5f, -7.0f));
  camObj.transform().SetEulerAngles(Vec3(57.0f, 0.0f, 0.0f));

  SceneObject& sun = scene.CreateObject("Sun");
  sun.transform().SetEulerAngles(Vec3(55.0f, 35.0f, 0.0f));
  sun.AddComponent<Light>();

  auto water = Material::Create(Water);
  water->shading = Shading::Water;
  water->secondaryColor = WaterCrest;
  SceneObject& sea = Piece(scene, "Water", Primitives::Plane(80.0f, 160), {water}, Vec3(centre.x, -0.38f, centre.z));
  sea.GetComponent<MeshRenderer>()->castShadows = false;

  auto tile = Primitives::BevelTile(0.96f, 0.3f, 0.09f);
  auto topA = Material::Create(TileTop), topB = Material::Create(Lighten(TileTop, 0.35f) * Vec4(0.98f, 0.98f, 0.96f, 1));
  auto side = Material::Create(TileSide);
  auto targetTop = Material::Create(Target);
  auto switchTop = Material::Create(Switch);
  for (int z = 0; z < H; ++z)
    for (int x = 0; x < W; ++x) {
      if (x == 2 && z == 4) continue;  // the gap
      // Leaves out two opposite corners; with the gap, 32 of the 35 cells get a tile.
      if ((x == 0 && z == 6) || (x == 4 && z == 0)) continue;
      // Checkerboard by the parity of x + z: (0, 0) takes topB and (1, 0) takes topA.
      auto top = ((x + z) % 2) ? topA : topB;
      // Comes after the checkerboard choice so that it overrides it for the target cell.
      if (x == 2 && z == 6) top = targetTop;
      Piece(scene, "Tile", tile, {top, side}, Vec3(x, 0.0f, z));
    }
  auto gap = Material::Create(Gap);
  // Sits in the cell the tile loop skipped, (2, 4), so the two must move together.
  Piece(scene, "Gap", Primitives::Box(Vec3(0.9f, 0.1f, 0.9f)), {gap}, Vec3(2.0f, -0.32f, 4.0f));

  auto stone = Material::Create(Stone), stoneDark = Material::Create(StoneDark);
  auto block = Primitives::BevelTile(0.82f, 0.8f, 0.1f);
  Piece(scene, "Block", block, {stone, stoneDark}, Vec3(1.0f, 0.8f, 3.0f));
  // Going through Vec3 drops the palette colour's own alpha so that 0.45 can take its place.
  auto glass = Material::Create(Vec4(Vec3(Stone), 0.45f), RenderMode::Transparent);
  Piece(scene, "Selected block", block, {glass, glass}, Vec3(3.0f, 0.8f, 4.0f));

  auto spike = Material::Create(Spike);
  // i % 2 picks the column and i / 2 the row: x is 0.78 or 1.22 and z is 4.78 or 5.22, a square
  // centred on tile (1, 5).
  for (int i = 0; i < 4; ++i)
    Piece(scene, "Spike", Primitives::Cone(0.12f, 0.4f, 8), {spike},
          Vec3(0.78f + (i % 2) * 0.44f, 0.0f, 4.78f + (i / 2) * 0.44f));
  Piece(scene, "Switch", Primitives::Cylinder(0.34f, 0.06f, 24), {switchTop}, Vec3(4.0f, 0.0f, 2.0f));

  // The character: white body, blue cap.
  SceneObject& hero = scene.CreateObject("Character");
  hero.transform().SetPosition(Vec3(2.0f, 0.0f, 1.0f));
  Model& m = hero.AddComponent<Model>();
  auto body = Material::Create(Character), accent = Material::Create(CharacterAccent);
  // Part positions are relative to the character's object, so moving that object carries the whole
  // figure.
  m.AddPart("Body", Primitives::Capsule(0.22f, 0.72f), body, Vec3(0.0f));
  m.AddPart("Head", Primitives::Sphere(0.2f), body, Vec3(0.0f, 0.88f, 0.0f));
  m.AddPart("Cap", Primitives::Cylinder(0.21f, 0.1f, 20), accent, Vec3(0.0f, 0.98f, 0.0f));
  // Both eyes are at positive z, which makes +z the way the character faces.
  m.AddPart("Eye", Primitives::Sphere(0.04f, 6, 8), Material::Create(Gap), Vec3(0.08f, 0.9f, 0.17f));
  m.AddPart("Eye2", Primitives::Sphere(0.04f, 6, 8), Material::Create(Gap), Vec3(-0.08f, 0.9f, 0.17f));
  m.DefinePose("idle", [](Model& model, float t) {
    // The body's height swings between 0.97 and 1.03 of its rest value about every 2.1 seconds.
    // The other parts are not its children, so they stay still.
    model.Offset("Body", Vec3(0.0f), Vec3(0.0f), Vec3(1.0f, 1.0f + 0.03f * std::sin(t * 3.0f), 1.0f));
  });
  // Poses are looked up by name on each Apply, so this could also come before DefinePose.
  m.SetPose("idle");

  // A guard with its vision cone.
  SceneObject& guard = scene.CreateObject("Guard");
  guard.transform().SetPosition(Vec3(4.0f, 0.0f, 5.0f));
  guard.transform().SetEulerAngles(Vec3(0.0f, 200.0f, 0.0f));
  // No pose is set for the guard, so its parts simply stay at rest.
  Model& g = guard.AddComponent<Model>();
  g.AddPart("Body", Primitives::Cylinder(0.26f, 0.7f, 16), Material::Create(Guard), Vec3(0.0f));
  g.AddPart("Head", Primitives::Sphere(0.22f), Material::Create(Lighten(Guard, 0.2f)), Vec3(0.0f, 0.86f, 0.0f));
  g.AddPart("Visor", Primitives::Box(Vec3(0.3f, 0.08f, 0.1f)), Material::Create(Alarm), Vec3(0.0f, 0.9f, 0.19f));
  auto coneMat = Material::Create(Vec4(Vec3(Alarm), 0.35f), RenderMode::Transparent);
  coneMat->unlit = true;
  SceneObject& fan = Piece(scene, "Vision", VisionFan(2.6f, 28.0f, 16), {coneMat}, Vec3(0.0f));
  // As a child of the guard, the fan follows its position and heading.
  fan.transform().SetParent(&guard.transform(), false);
  // Set after parenting so that it counts from the guard; the 0.03 lift keeps the fan from
  // flickering against the tiles.
  fan.transform().SetLocalPosition(Vec3(0.0f, 0.03f, 0.0f));
  fan.GetComponent<MeshRenderer>()->castShadows = false;

  // The boat beside the target.
  SceneObject& boat = scene.CreateObject("Boat");
  boat.transform().SetPosition(Vec3(2.0f, -0.3f, 7.3f));
  Model& b = boat.AddComponent<Model>();
  // The square tile shape is squeezed to 0.8 across and stretched to 1.4 along z to make a hull.
  b.AddPart("Hull", Primitives::BevelTile(1.0f, 0.3f, 0.12f), Material::Create(Boat), Vec3(0.0f, 0.25f, 0.0f), Vec3(0.0f),
            Vec3(0.8f, 1.0f, 1.4f));
  b.AddPart("Mast", Primitives::Cylinder(0.04f, 1.1f, 8), Material::Create(Darken(Boat, 0.3f)), Vec3(0.0f, 0.25f, 0.0f));
  b.AddPart("Sail", Primitives::Box(Vec3(0.04f, 0.7f, 0.5f)), Material::Create(Sail), Vec3(0.0f, 0.85f, -0.22f));

  // Direction arrows lying on tiles.
  auto arrow = ArrowTexture();
  for (int i = 0; i < 3; ++i) {
    SceneObject& a = scene.CreateObject("Arrow");
    a.transform().SetPosition(Vec3(2.0f, 0.012f, 2.0f + i));
    // A quarter turn about x lays the upright sprite flat, and the 0.012 above holds it just clear
    // of the board.
    a.transform().SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    auto& s = a.AddComponent<SpriteRenderer>();
    s.sprite.texture = arrow;
    s.size = Vec2(0.55f);
    // Each arrow is fainter than the one before: alpha 0.9, 0.65, then 0.4.
    s.color = Vec4(Vec3(Highlight), 0.9f - 0.25f * i);
  }

  // Confetti over the target.
  SceneObject& fx = scene.CreateObject("Confetti");
  fx.transform().SetPosition(Vec3(2.0f, 1.8f, 6.0f));
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.look = ParticleLook::Square;
  ps.loop = true;
  ps.duration = 1.0f;
  ps.rateOverTime = 60.0f;
  // The burst repeats each one-second cycle on top of the steady 60 per second. With a life of 1.6
  // s, at most about 176 are alive, below the default maxParticles of 256.
  ps.bursts = {{0.0f, 40}};
  // shapeRadius stays at its default of 0, so the pieces all start at one point and only their
  // directions spread.
  ps.shape = ParticleShape::Hemisphere;
  ps.speed = 2.0f;
  ps.speedRandom = 1.5f;
  ps.gravity = 3.0f;
  ps.drag = 0.6f;
  ps.lifetime = 1.6f;
  ps.startSize = 0.12f;
  ps.startRotationRandom = 180.0f;
  ps.spinRandom = 360.0f;
  ps.startColors = {Highlight, CharacterAccent, Alarm, Sail, Hex(0x9b5de5)};
  ps.colorOverLifeEnd = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
  ps.playOnEnable = true;
  // A fixed seed repeats the same random draws on every run, so screenshots differ only through
  // frame timing.
  ps.SetSeed(7);
}

}  // namespace Eng
