#pragma once
// The OpenGL ES 3.0 backend. Needs a current context (the platform makes it) before it is
// constructed. It keeps to what WebGL 2 also offers: GLSL ES 3.00, depth textures with
// compare mode for the shadow map, multisampled renderbuffers resolved by a blit.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace Eng {

struct GlesOptions {
  int samples = 4;            // multisampling of the offscreen target; 0 draws straight to the window
  int shadowMapSize = 2048;   // 0 turns shadows off
};

// Null when the context lacks what the backend needs (a log line says why).
std::unique_ptr<RenderBackend> CreateGlesRenderBackend(const GlesOptions& options = {});

}  // namespace Eng
