#pragma once
// The scene's sun: a directional light along its transform's forward, with the soft sky
// and ground ambient that keeps the shaded sides of pieces readable.
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace Eng {

class Light : public Component {
 public:
  Vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  Vec3 ambientSky{0.62f, 0.68f, 0.78f};
  Vec3 ambientGround{0.38f, 0.36f, 0.34f};
  bool shadows = true;
  float shadowStrength = 0.65f;

  LightData data() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Eng
