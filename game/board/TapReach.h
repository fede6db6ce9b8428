#pragma once
// A finger is wider than the seam between two tiles: a press that lands on no piece of the
// board but within a third of a tile of a tile goes to the nearest such tile, and one on open
// water, out of every tile's reach, sends a small ripple across the water where it landed, so
// no tap goes by without an answer. Sits on the level root; it answers the input's press
// fallback while the level is on the board.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {

class TapReach : public GameElement {
 public:
  float reach = 1.0f / 3.0f;  // in tiles, from a tile's edge
  float waterLine = -0.35f;   // the water's surface, where a ripple spreads
  Eng::Ref<Eng::SceneObject> ripple;  // a particle ring, moved to the press and played

  // The tile a press at this screen point goes to (its world point in `world`), or null;
  // a press on open water shows the ripple when `ripples` is set.
  Eng::SceneObject* Nearest(const Eng::Vec2& screen, Eng::Vec3& world, bool ripples);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Vantrel::Scripts::Elements
