#include "game/board/LevelElement.h"

#include "game/board/Obstacle.h"

namespace Vantrel::Scripts::Elements {

void LevelElement::CheckNeighbourPlayer() {
  // Copied: a block's check may change the list (a block that fell is still listed).
  std::vector<Eng::Ref<Obstacle>> blocks = obstacles;
  for (auto& b : blocks)
    if (Obstacle* o = b.Get()) o->CheckPlayer();
}

}  // namespace Vantrel::Scripts::Elements
