#pragma once
// The answer to a tap on a tile the character cannot reach: a red cross pops up on the
// tile, shakes as a head does for "no", and fades. One per level, moved to each such tile.
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {

class GridTile;

class NoWayMark : public GameElement {
 public:
  Eng::Ref<Eng::SpriteRenderer> cross;  // lying flat on the tile's top
  static constexpr float kShownSeconds = 0.9f;
  static constexpr float kFadeSeconds = 0.25f;

  void Show(GridTile& tile);

 private:
  Eng::Sequence sequence_;
};

}  // namespace Vantrel::Scripts::Elements
