#include "game/board/BoardLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Scene.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ui/UiArt.h"

namespace Vantrel::Board::Look {

namespace {

using Eng::Vec3;
using Eng::Vec4;
namespace Palette = Eng::Palette;

std::shared_ptr<Eng::Material> Mat(const Vec4& c) { return Eng::Material::Create(c); }

Eng::MeshRenderer& Part(Eng::SceneObject& parent, const std::string& name, std::shared_ptr<Eng::Mesh> mesh,
                        const Vec4& colour, const Vec3& at, const Vec3& euler = Vec3(0.0f)) {
  Eng::SceneObject& o = parent.scene().CreateObject(name, &parent.transform());
  o.SetLayer(parent.layer());
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles(euler);
  return o.AddComponent<Eng::MeshRenderer>(std::move(mesh), Mat(colour));
}

// A raised tile's sides carry a thin dark line at every height step below its top, the
// board's own contour lines: a pillar shows how many steps it stands up at a glance, and the
// lines of neighbouring tiles meet at the same heights. The line sits a hair outside the side
// so it never fights the side for depth.
constexpr float kContourHeight = 0.035f;
constexpr float kContourOut = 0.006f;
constexpr float kContourShade = 0.7f;  // vertex tint on the side's colour: a lightness step, no hue

// Tiles of one size, depth and step count share a mesh. The bevelled tile's top comes first in
// its submeshes; the order is swapped so that slot 1, the one that blinks, is the top.
std::shared_ptr<Eng::Mesh> TileMesh(float size, float depth, float height, float step) {
  static std::map<std::tuple<int, int, int, int>, std::shared_ptr<Eng::Mesh>> cache;
  auto milli = [](float v) { return static_cast<int>(std::lround(v * 1000.0f)); };
  const int lines = step > 0.0f ? static_cast<int>(std::lround(height / step)) : 0;
  std::tuple<int, int, int, int> key{milli(size), milli(depth), lines, milli(step)};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto mesh = Eng::Primitives::BevelTile(size, depth, 0.08f * size);
  // Lines go into the sides' submesh, the last one before the swap.
  for (int k = 1; k <= lines; ++k) {
    const float y = -k * step;  // from the top down to the board's ground level
    if (-y + kContourHeight * 0.5f > depth) break;
    auto ring = Eng::Primitives::Box(Vec3(size + 2.0f * kContourOut, kContourHeight, size + 2.0f * kContourOut));
    ring->colors.assign(ring->vertices.size(), Vec4(Vec3(kContourShade), 1.0f));
    mesh->Append(*ring, glm::translate(Eng::Mat4(1.0f), Vec3(0.0f, y, 0.0f)));
  }
  if (mesh->subMeshes.size() >= 2) std::swap(mesh->subMeshes[0], mesh->subMeshes[1]);
  mesh->MarkChanged();
  cache[key] = mesh;
  return mesh;
}

// The highest step of any tile on the board.
int TopStep(const Levels::LevelDesc& level) {
  int top = 0;
  for (int x = 0; x < level.width; ++x)
    for (int y = 0; y < level.height; ++y) {
      const Levels::CellDesc& c = level.cell(x, y);
      if (c.hasTile) top = std::max(top, c.heightSteps);
    }
  return top;
}

// The turn tile's swirl: the deep blue of the rotate hint's icon, clear on the sand tones.
const Vec4 kTurnMarkColor{0.12f, 0.36f, 0.68f, 1.0f};

// How much darker a tile's top is for each step it stands below the board's highest tiles,
// and the most any tile is darkened. Lightness alone carries height, so it reads the same for
// every kind of colour vision, and the checker's two tones stay two tones at every height.
constexpr float kStepShade = 0.07f;
constexpr float kMaxShade = 0.3f;

}  // namespace

void Tile(Eng::SceneObject& tile, float tileSize, float depth, const Vec4& top, float height, float step) {
  auto& r = tile.AddComponent<Eng::MeshRenderer>();
  r.mesh = TileMesh(tileSize, depth, height, step);
  r.sharedMaterials = {Mat(Palette::TileSide), Mat(top)};
}

Vec4 TileTop(const Levels::LevelDesc& level, int x, int y) {
  const Levels::CellDesc& c = level.cell(x, y);
  if (c.kind == Levels::GridType::Target) return level.look.targetColor;
  if (c.kind == Levels::GridType::Empty) return level.look.emptyColor;
  const Vec4& tone = ((x + y) % 2 == 0) ? level.look.tileColor : level.look.tileColorAlt;
  // The board's highest tiles keep the level's own tones (so a flat board looks as it always
  // did); each step lower is a shade darker, so the top of the board reads lightest.
  const int below = TopStep(level) - c.heightSteps;
  if (below <= 0) return tone;
  // Blue gives way a little faster than red, so the low ground reads as damp sand rather than
  // grey: still the same hue family, the step is carried by lightness.
  const float a = std::min(kMaxShade, below * kStepShade);
  return Vec4(Vec3(tone) * Vec3(1.0f - a, 1.0f - 1.1f * a, 1.0f - 1.3f * a), tone.a);
}

void Water(Eng::SceneObject& water, const Levels::LevelDesc& level) {
  float extent = std::max(level.width * level.pitchX(), level.height * level.pitchY()) + 60.0f;
  auto mat = Mat(level.look.waterColor);
  mat->shading = Eng::Shading::Water;
  mat->secondaryColor = Palette::WaterCrest;
  auto& r = water.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Plane(extent, 64), mat);
  r.castShadows = false;
}

void TapEffect(Eng::SceneObject& fx) {
  auto& ps = fx.AddComponent<Eng::ParticleSystem>();
  ps.duration = 0.5f;
  ps.bursts = {{0.0f, 1}};
  ps.lifetime = 0.5f;
  ps.speed = 0.0f;
  ps.startSize = 0.4f;
  ps.sizeOverLifeStart = 0.6f;
  ps.sizeOverLifeEnd = 2.2f;
  ps.horizontal = true;
  ps.look = Eng::ParticleLook::Ring;
  ps.startColors = {Vec4(1.0f, 1.0f, 1.0f, 0.9f)};
  ps.shape = Eng::ParticleShape::Point;
}

void WaterRipple(Eng::SceneObject& fx) {
  auto& ps = fx.AddComponent<Eng::ParticleSystem>();
  ps.duration = 0.7f;
  ps.bursts = {{0.0f, 1}, {0.18f, 1}};
  ps.lifetime = 0.6f;
  ps.speed = 0.0f;
  ps.startSize = 0.5f;
  ps.sizeOverLifeStart = 0.4f;
  ps.sizeOverLifeEnd = 2.4f;
  ps.horizontal = true;
  ps.look = Eng::ParticleLook::Ring;
  ps.startColors = {Vec4(1.0f, 1.0f, 1.0f, 0.75f)};
  ps.shape = Eng::ParticleShape::Point;
}

// Where a selected block can be pushed. Yellow here read as the amber target tile (and the
// orange plates) under it, so the marker takes the character's blue: blue against amber stays
// apart for every kind of colour vision. Nearly opaque and drawn after a guard's cone, so a
// destination inside a cone stays blue rather than mixing with the cone's orange.
void Highlight(Eng::SceneObject& marker, float tileSize) {
  auto mat = Eng::Material::Create(Vec4(Vec3(Palette::Lighten(Palette::CharacterAccent, 0.2f)), 0.85f),
                                   Eng::RenderMode::Transparent);
  mat->unlit = true;
  mat->renderQueueOffset = 2;
  auto& r = marker.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Box(Vec3(tileSize * 0.86f, 0.02f, tileSize * 0.86f)), mat);
  r.castShadows = false;
}

void DirectionArrow(Eng::SceneObject& arrow, float tileSize) {
  auto& s = arrow.AddComponent<Eng::SpriteRenderer>();
  s.size = Eng::Vec2(tileSize * 0.6f);
  s.color = Palette::Highlight;
}

void TurnMark(Eng::SceneObject& mark, float tileSize) {
  auto& s = mark.AddComponent<Eng::SpriteRenderer>();
  s.sprite = Scripts::UI::Art::Swirl();
  s.size = Eng::Vec2(tileSize * 0.8f);
  s.color = kTurnMarkColor;
}

Eng::SpriteRenderer& NoWayCross(Eng::SceneObject& mark, float tileSize) {
  Eng::SceneObject& flat = mark.scene().CreateObject("Cross", &mark.transform());
  flat.transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // lying flat, facing up
  auto& s = flat.AddComponent<Eng::SpriteRenderer>();
  s.sprite = Scripts::UI::Art::NoWayCross();
  s.size = Eng::Vec2(tileSize * 0.7f);
  s.sortingOrder = 6;
  return s;
}

void Star(Eng::SceneObject& star) {
  auto& r = star.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Sphere(0.18f, 8, 10), Mat(Palette::Highlight));
  r.sharedMaterials[0]->emission = Vec4(0.35f, 0.3f, 0.05f, 0.0f);
  r.blobShadow = true;
  r.blobShadowRadius = 0.2f;
}

void TargetFlag(Eng::SceneObject& flag) {
  Part(flag, "Pole", Eng::Primitives::Cylinder(0.03f, 0.9f, 8), Palette::StoneDark, Vec3(0.0f));
  Part(flag, "Cloth", Eng::Primitives::Box(Vec3(0.32f, 0.2f, 0.03f)), Palette::Target, Vec3(0.17f, 0.78f, 0.0f));
}

void CharacterNormal(Eng::SceneObject& model) {
  auto& body = Part(model, "Body", Eng::Primitives::Capsule(0.22f, 0.75f), Palette::Character, Vec3(0.0f));
  body.blobShadow = true;
  body.blobShadowRadius = 0.3f;
  Part(model, "Head", Eng::Primitives::Sphere(0.16f), Palette::Character, Vec3(0.0f, 0.88f, 0.0f));
  Part(model, "Scarf", Eng::Primitives::Cylinder(0.2f, 0.07f, 12), Palette::CharacterAccent, Vec3(0.0f, 0.68f, 0.0f));
  Part(model, "Nose", Eng::Primitives::Sphere(0.05f), Palette::CharacterAccent, Vec3(0.0f, 0.9f, 0.16f));
}

void CharacterPush(Eng::SceneObject& model) {
  // Leaning into the block, arms out. The push pose moves this model 0.66 towards the block
  // (0.61 along z), which brings its origin to the block's face (a 0.9 block on a 1.1 pitch):
  // so the whole figure stands behind its origin and only the hands and head reach it.
  auto& body = Part(model, "Body", Eng::Primitives::Capsule(0.22f, 0.75f), Palette::Character,
                    Vec3(0.0f, 0.0f, -0.46f), Vec3(20, 0, 0));
  body.blobShadow = true;
  Part(model, "Head", Eng::Primitives::Sphere(0.16f), Palette::Character, Vec3(0.0f, 0.8f, -0.2f));
  Part(model, "Arms", Eng::Primitives::Box(Vec3(0.5f, 0.08f, 0.3f)), Palette::CharacterAccent, Vec3(0.0f, 0.6f, -0.19f));
}

void DeathSkull(Eng::SceneObject& fx) {
  auto& ps = fx.AddComponent<Eng::ParticleSystem>();
  ps.duration = 1.0f;
  ps.bursts = {{0.0f, 1}};
  ps.lifetime = 1.5f;
  ps.speed = 0.4f;
  ps.startSize = 0.6f;
  ps.look = Eng::ParticleLook::Skull;
  ps.shape = Eng::ParticleShape::Point;
  ps.playOnEnable = true;
}

void Confetti(Eng::SceneObject& fx, uint32_t seed) {
  auto& ps = fx.AddComponent<Eng::ParticleSystem>();
  ps.duration = 0.6f;
  ps.bursts = {{0.0f, 55}, {0.3f, 35}};
  ps.maxParticles = 120;
  ps.lifetime = 2.6f;
  ps.lifetimeRandom = 0.8f;
  ps.speed = 8.0f;
  ps.speedRandom = 4.0f;
  ps.shape = Eng::ParticleShape::Cone;
  ps.coneAngle = 30.0f;
  ps.gravity = 7.0f;
  ps.drag = 1.6f;  // paper: thrown fast, then drifting down
  ps.startSize = 0.16f;
  ps.sizeRandom = 0.6f;
  ps.startRotationRandom = 180.0f;
  ps.spinRandom = 540.0f;
  ps.startColors = {Vec4(0.96f, 0.30f, 0.35f, 1.0f), Vec4(1.0f, 0.80f, 0.20f, 1.0f), Vec4(0.25f, 0.78f, 0.45f, 1.0f),
                    Vec4(0.25f, 0.55f, 0.95f, 1.0f), Vec4(0.95f, 0.45f, 0.85f, 1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f)};
  ps.colorOverLifeStart = Vec4(1.0f);
  ps.colorOverLifeEnd = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
  ps.look = Eng::ParticleLook::Square;
  ps.playOnEnable = true;
  ps.SetSeed(seed);
}

void Boat(Eng::SceneObject& boat) {
  Part(boat, "Hull", Eng::Primitives::Box(Vec3(0.9f, 0.3f, 1.6f)), Palette::Boat, Vec3(0.0f, 0.05f, 0.0f));
  Part(boat, "Deck", Eng::Primitives::Box(Vec3(0.8f, 0.04f, 1.4f)), Palette::Lighten(Palette::Boat, 0.35f),
       Vec3(0.0f, 0.22f, 0.0f));
  // The character rides in the middle of the deck (the levels' final position), so mast and
  // sail stand towards one end, clear of its body (0.22 round) and its nose.
  Part(boat, "Mast", Eng::Primitives::Cylinder(0.04f, 1.4f, 8), Palette::StoneDark, Vec3(0.0f, 0.2f, -0.46f));
  Part(boat, "Sail", Eng::Primitives::Box(Vec3(0.03f, 0.8f, 0.3f)), Palette::Sail, Vec3(0.0f, 0.9f, -0.63f));
}

void TargetArrow(Eng::SceneObject& arrow) {
  Part(arrow, "Head", Eng::Primitives::Cone(0.35f, 0.6f, 16), Palette::Highlight, Vec3(0.0f, 0.6f, 0.0f), Vec3(180, 0, 0));
  Part(arrow, "Shaft", Eng::Primitives::Cylinder(0.12f, 0.7f, 12), Palette::Highlight, Vec3(0.0f, 0.6f, 0.0f));
}

std::shared_ptr<const Eng::AnimatorController> CharacterAnimator() {
  static std::shared_ptr<const Eng::AnimatorController> shared = [] {
    auto c = std::make_shared<Eng::AnimatorController>("Character");
    c->AddBool("walk");
    c->AddTrigger("idle");
    c->AddTrigger("push");
    c->AddTrigger("win");
    c->AddTrigger("die");
    c->AddState("Idle", 1.0f, true);
    c->AddState("Walk", 0.6f, true);
    c->AddState("Push", 0.5f, true);
    c->AddState("Win", 1.0f, true);
    c->AddState("Die", 1.2f, false);
    c->AddAnyStateTransition("Die").WhenTrigger("die");
    c->AddAnyStateTransition("Win").WhenTrigger("win");
    c->AddAnyStateTransition("Push").WhenTrigger("push");
    c->AddTransition("Idle", "Walk").WhenBool("walk", true);
    c->AddTransition("Push", "Walk").WhenBool("walk", true);
    c->AddTransition("Walk", "Idle").WhenBool("walk", false);
    c->AddTransition("Walk", "Idle").WhenTrigger("idle");
    c->AddTransition("Push", "Idle").WhenTrigger("idle");
    return std::shared_ptr<const Eng::AnimatorController>(c);
  }();
  return shared;
}

}  // namespace Vantrel::Board::Look
