#pragma once
// A sample board built only from the renderer's means (primitives, materials, models,
// sprites, particles), for checking the look in a screenshot before the game's own pieces
// exist. `vantrel --scene render-demo` builds it in place of the main scene.
namespace Eng {

class Scene;

void BuildRenderDemo(Scene& scene);

}  // namespace Eng
