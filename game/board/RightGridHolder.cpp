/*
 * Passes a touch on a proper gap's holder to the block that made it; an object without an Obstacle
 * is logged and otherwise ignored.
 */
#include "game/board/RightGridHolder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/board/Obstacle.h"

namespace Vantrel::Scripts::Elements {

void RightGridHolder::OnCollisionEnter(const Eng::Collision& collision) {
  Eng::SceneObject* other = collision.gameObject;
  Eng::Log::Info(std::string("collision right") + (other ? other->name : ""));
  if (!other) return;
  if (Obstacle* block = other->GetComponent<Obstacle>()) block->SetRightHolder();
}

}  // namespace Vantrel::Scripts::Elements
