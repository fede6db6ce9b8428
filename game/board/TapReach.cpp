/*
 * Picks the tile for a press that hit nothing, by crossing the press's ray with the plane of each
 * tile's top and measuring how far outside the tile the crossing falls. Enabling hands this search
 * to the input and disabling takes it back, with the component itself as the key for both. The
 * tiles come from the LevelElement on the same object.
 */
#include "game/board/TapReach.h"

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelElement.h"

namespace Vantrel::Scripts::Elements {

void TapReach::OnEnable() {
  scene().Service<Eng::Input>().SetPressFallback(
      this, [this](const Eng::Vec2& screen, Eng::PointerPhase phase, Eng::Vec3& world) {
        // The ripple is allowed for the start of a press alone, so later phases do not replay it.
        return Nearest(screen, world, phase == Eng::PointerPhase::Began);
      });
}

void TapReach::OnDisable() {
  if (auto* input = scene().FindService<Eng::Input>()) input->ClearPressFallback(this);
}

Eng::SceneObject* TapReach::Nearest(const Eng::Vec2& screen, Eng::Vec3& world, bool ripples) {
  Eng::Camera* cam = Eng::Camera::main(scene());
  auto* level = gameObject().GetComponent<LevelElement>();
  GridElements* grid = level ? level->gridElements.Get() : nullptr;
  if (!cam || !grid) return nullptr;
  const Eng::Ray ray = cam->ScreenPointToRay(screen);
  // A nearly level ray would make the divisions by direction.y below blow up.
  if (std::abs(ray.direction.y) < 1e-4f) return nullptr;
  const float half = grid->tileSize * 0.5f, within = reach * grid->tileSize;
  GridTile* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : grid->allGrids) {
    GridTile* tile = ref.Get();
    if (!tile || !tile->gameObject().activeInHierarchy() || tile->gridType == EnumRelated::GridType::Empty) continue;
    // Where the press's ray crosses the plane of this tile's top, measured in the tile's own
    // frame (a turning part carries its tiles round).
    const Eng::Transform& t = tile->transform();
    const float along = (t.position().y - ray.origin.y) / ray.direction.y;
    if (along <= 0.0f) continue;
    const Eng::Vec3 p = ray.GetPoint(along);
    const Eng::Vec3 local = t.InverseTransformPoint(p);
    // Distance is taken from the tile's edge and is 0 inside it. For a tile of size 1, a local
    // point (0.7, 0.2) is 0.2 away and within the reach of 0.333; (0.8, 0.8) is about 0.42 away
    // and refused.
    const float dx = std::max(std::abs(local.x) - half, 0.0f), dz = std::max(std::abs(local.z) - half, 0.0f);
    const float d = std::sqrt(dx * dx + dz * dz);
    // `world` changes along with `best`, so it ends as the winner's point and stays untouched when
    // no tile is near. On a tie the earlier tile wins.
    if (d <= within && d < bestDistance) best = tile, bestDistance = d, world = p;
  }
  if (best) return &best->gameObject();
  if (ripples && ripple) {
    const float along = (waterLine - ray.origin.y) / ray.direction.y;
    if (along > 0.0f) {
      ripple->transform().SetPosition(ray.GetPoint(along) + Eng::Vec3(0.0f, 0.02f, 0.0f));
      ComponentExtensions::Show(ripple);
      if (auto* ps = ripple->GetComponent<Eng::ParticleSystem>()) ps->Play();
    }
  }
  return nullptr;
}

}  // namespace Vantrel::Scripts::Elements
