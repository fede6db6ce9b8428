/*
 * Keeps a light registered with the scene's renderer while it is enabled, and packs its settings
 * into LightData.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Eng {

LightData Light::data() const {
  LightData d;
  d.direction = glm::normalize(transform().forward());
  d.color = color;
  d.intensity = intensity;
  d.ambientSky = ambientSky;
  d.ambientGround = ambientGround;
  d.shadows = shadows;
  d.shadowStrength = shadowStrength;
  return d;
}

void Light::OnEnable() { scene().Service<Renderer>().Register(this); }
// The renderer may already be gone here, hence the null check.
void Light::OnDisable() {
  if (Renderer* r = scene().FindService<Renderer>()) r->Unregister(this);
}

}  // namespace Eng
