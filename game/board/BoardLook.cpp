#include "game/board/BoardLook.h"

#include <map>

#include "engine/core/Scene.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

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

// Tiles of one size and depth share a mesh. The bevelled tile's top comes first in its
// submeshes; the order is swapped so that slot 1, the one that blinks, is the top.
std::shared_ptr<Eng::Mesh> TileMesh(float size, float depth) {
  static std::map<std::pair<int, int>, std::shared_ptr<Eng::Mesh>> cache;
  std::pair<int, int> key{static_cast<int>(size * 1000), static_cast<int>(depth * 1000)};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto mesh = Eng::Primitives::BevelTile(size, depth, 0.08f * size);
  if (mesh->subMeshes.size() >= 2) std::swap(mesh->subMeshes[0], mesh->subMeshes[1]);
  mesh->MarkChanged();
  cache[key] = mesh;
  return mesh;
}

}  // namespace

void Tile(Eng::SceneObject& tile, float tileSize, float depth, const Vec4& top) {
  auto& r = tile.AddComponent<Eng::MeshRenderer>();
  r.mesh = TileMesh(tileSize, depth);
  r.sharedMaterials = {Mat(Palette::TileSide), Mat(top)};
}

Vec4 TileTop(const Levels::LevelDesc& level, int x, int y) {
  const Levels::CellDesc& c = level.cell(x, y);
  if (c.kind == Levels::GridType::Target) return level.look.targetColor;
  if (c.kind == Levels::GridType::Empty) return level.look.emptyColor;
  return ((x + y) % 2 == 0) ? level.look.tileColor : level.look.tileColorAlt;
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

// Where a selected block can be pushed. Yellow here read as the amber target tile (and the
// orange plates) under it, so the marker takes the character's blue: blue against amber stays
// apart for every kind of colour vision.
void Highlight(Eng::SceneObject& marker, float tileSize) {
  auto mat = Eng::Material::Create(Vec4(Vec3(Palette::Lighten(Palette::CharacterAccent, 0.2f)), 0.6f),
                                   Eng::RenderMode::Transparent);
  mat->unlit = true;
  auto& r = marker.AddComponent<Eng::MeshRenderer>(Eng::Primitives::Box(Vec3(tileSize * 0.86f, 0.02f, tileSize * 0.86f)), mat);
  r.castShadows = false;
}

void DirectionArrow(Eng::SceneObject& arrow, float tileSize) {
  auto& s = arrow.AddComponent<Eng::SpriteRenderer>();
  s.size = Eng::Vec2(tileSize * 0.6f);
  s.color = Palette::Highlight;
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
  // Leaning into the block, arms out.
  auto& body = Part(model, "Body", Eng::Primitives::Capsule(0.22f, 0.75f), Palette::Character, Vec3(0.0f), Vec3(20, 0, 0));
  body.blobShadow = true;
  Part(model, "Head", Eng::Primitives::Sphere(0.16f), Palette::Character, Vec3(0.0f, 0.82f, 0.3f));
  Part(model, "Arms", Eng::Primitives::Box(Vec3(0.5f, 0.08f, 0.3f)), Palette::CharacterAccent, Vec3(0.0f, 0.6f, 0.3f));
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

void Boat(Eng::SceneObject& boat) {
  Part(boat, "Hull", Eng::Primitives::Box(Vec3(0.9f, 0.3f, 1.6f)), Palette::Boat, Vec3(0.0f, 0.05f, 0.0f));
  Part(boat, "Deck", Eng::Primitives::Box(Vec3(0.8f, 0.04f, 1.4f)), Palette::Lighten(Palette::Boat, 0.35f),
       Vec3(0.0f, 0.22f, 0.0f));
  Part(boat, "Mast", Eng::Primitives::Cylinder(0.04f, 1.4f, 8), Palette::StoneDark, Vec3(0.0f, 0.2f, -0.3f));
  Part(boat, "Sail", Eng::Primitives::Box(Vec3(0.03f, 0.8f, 0.6f)), Palette::Sail, Vec3(0.0f, 0.9f, -0.05f));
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
