#pragma once
// The rules that turn a path into a push when the player has a block selected: whether the
// tap lies in line with the character and the block, how far the block travels, and where
// the character stops. Kept apart from the agent so they can be checked on plain points.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/GridEnums.h"

namespace Vantrel::Scripts::A_Star {

using EnumRelated::Direction;

// Direction from endPos toward startPos. With `column` the two must share a row or a
// column within max(0.2 * count, 0.8); otherwise the larger component decides (ties to z).
Direction GetDirection(const Eng::Vec3& startPos, const Eng::Vec3& endPos, bool column, int count);
// The direction of a step by its larger horizontal component, ties to z.
Direction StepDirection(const Eng::Vec3& from, const Eng::Vec3& to);
// Direction between board coordinates of two neighbouring tiles; None when not in line.
Direction GridDirection(const Eng::Vec2i& start, const Eng::Vec2i& end);

struct PushQuery {
  Eng::Vec3 currentNode{0.0f};  // node position of the character's tile
  Eng::Vec3 nextNode{0.0f};     // node position of the tapped tile or block
  Eng::Vec3 blockNode{0.0f};    // node position of the tile under the selected block
  // The node one cell from `from` in a direction; the zero vector when off the grid.
  std::function<Eng::Vec3(Direction, const Eng::Vec3&)> findNodePos;
  // The tag of the node nearest a point.
  std::function<uint32_t(const Eng::Vec3&)> tagAt;
  // Whether the tapped tile is another tile than the one under `last`.
  std::function<bool(const Eng::Vec3& last)> tappedIsNotEndTile;
  std::function<void(const std::string&)> log;  // the engine log line, or nothing
};

struct PushPlan {
  bool drop = true;                // the tap is no push: drop the block and walk instead
  std::vector<Eng::Vec3> blockPath;  // the block's own path when not dropped
};

// Applies the rules to `waypoints` (the character's path, trimmed in place when the
// character stops one node short).
PushPlan PlanPush(std::vector<Eng::Vec3>& waypoints, const PushQuery& q);

}  // namespace Vantrel::Scripts::A_Star
