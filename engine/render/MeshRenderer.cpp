/*
 * Gives each renderer its own material on demand: material() swaps a slot's shared material for a
 * clone the first time it is asked for, and SetSharedMaterial() marks the slot as shared again.
 * ownsSlot_ runs beside sharedMaterials and records the slots already cloned. That vector is
 * public and can grow elsewhere, so both methods extend the flags before indexing them.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

namespace Eng {

Material& MeshRenderer::material(int slot) {
  if (slot < 0) slot = 0;
  const size_t s = static_cast<size_t>(slot);
  if (sharedMaterials.size() <= s) sharedMaterials.resize(s + 1);
  if (ownsSlot_.size() < sharedMaterials.size()) ownsSlot_.resize(sharedMaterials.size(), false);
  // A null slot gets a default material even if its flag is set, so the dereference below holds.
  if (!ownsSlot_[s] || !sharedMaterials[s]) {
    sharedMaterials[s] = sharedMaterials[s] ? sharedMaterials[s]->Clone() : std::make_shared<Material>();
    ownsSlot_[s] = true;
  }
  return *sharedMaterials[s];
}

Material* MeshRenderer::sharedMaterial(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= sharedMaterials.size()) return nullptr;
  return sharedMaterials[static_cast<size_t>(slot)].get();
}

void MeshRenderer::SetSharedMaterial(int slot, std::shared_ptr<Material> m) {
  if (slot < 0) return;
  const size_t s = static_cast<size_t>(slot);
  if (sharedMaterials.size() <= s) sharedMaterials.resize(s + 1);
  if (ownsSlot_.size() < sharedMaterials.size()) ownsSlot_.resize(sharedMaterials.size(), false);
  sharedMaterials[s] = std::move(m);
  ownsSlot_[s] = false;
}

MeshBounds MeshRenderer::worldBounds() const {
  if (!mesh) return MeshBounds{transform().position(), Vec3(0.0f)};
  return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() { scene().Service<Renderer>().Register(this); }
void MeshRenderer::OnDisable() {
  if (Renderer* r = scene().FindService<Renderer>()) r->Unregister(this);
}

}  // namespace Eng
