#pragma once
// Draws a mesh with one material per submesh. Registered with the scene's Renderer while
// enabled, so the renderer never scans the scene.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Eng {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
    sharedMaterials.push_back(std::move(mat));
  }

  std::shared_ptr<Mesh> mesh;
  // One per submesh; a submesh past the end uses the last one; empty draws nothing.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool castShadows = true;
  // A soft dark disc on the ground under the object (for pieces that stand on the board).
  bool blobShadow = false;
  float blobShadowRadius = 0.45f;

  // This renderer's own copy of slot `slot` (made on first use, the slot grown if needed).
  Material& material(int slot = 0);
  Material* sharedMaterial(int slot = 0) const;
  void SetSharedMaterial(int slot, std::shared_ptr<Material> m);
  int materialCount() const { return static_cast<int>(sharedMaterials.size()); }

  // The world box of the mesh under this object's transform.
  MeshBounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<bool> ownsSlot_;
};

}  // namespace Eng
