#include "game/board/LevelElement.h"

#if __has_include("game/board/Obstacle.h")
#include "game/board/Obstacle.h"
#define VANTREL_HAS_OBSTACLE 1
#endif

namespace Vantrel::Scripts::Elements {

void LevelElement::CheckNeighbourPlayer() {
#ifdef VANTREL_HAS_OBSTACLE
  // Copied: a block's check may change the list (a block that fell is still listed).
  std::vector<Eng::Ref<Obstacle>> blocks = obstacles;
  for (auto& b : blocks)
    if (Obstacle* o = b.Get()) o->CheckPlayer();
#endif
}

}  // namespace Vantrel::Scripts::Elements
