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

// The tag of a navigation node that a pushed block must not enter.
constexpr uint32_t kNoPushTag = 1;
// A block slides on level ground only: onto a cell whose top is within this of the one it
// leaves, so a step up or down (0.5 by default) ends its run (a step up would need lifting
// it; one down could never be pushed back up). Small enough for any step a designer sets
// above it, large enough for the few hundredths a block's node can sit off its tile.
constexpr float kPushClimb = 0.25f;
// A block goes over a tile's edge into the water beyond (a gap or the sea) when the water's
// node lies within this of the tile it leaves.
constexpr float kPushDrop = 0.8f;

// Whether every waypoint after the first is the next cell along the line from the
// character's node through the block's node (the i-th waypoint i cells beyond the
// character), heights aside.
bool StraightPush(const std::vector<Eng::Vec3>& waypoints, const Eng::Vec3& currentNode, const Eng::Vec3& blockNode);

// One cell of the run beyond a block in the push direction, nearest first.
struct PushCell {
  bool tile = false;    // a tile stands there
  bool open = false;    // nothing on it stops a block (no other block, wall or raised spikes)
  bool noPush = false;  // closed to blocks
  float height = 0.0f;  // its top
};
// How many cells of `run` a block standing at `blockHeight` can be pushed onto: it goes on
// while each next cell has an open tile that admits blocks, level with the last.
size_t PushReach(float blockHeight, const std::vector<PushCell>& run);

struct PushQuery {
  Eng::Vec3 currentNode{0.0f};  // node position of the character's tile
  Eng::Vec3 nextNode{0.0f};     // node position of the tapped tile or block
  Eng::Vec3 blockNode{0.0f};    // node position of the tile under the selected block
  // The node one cell from `from` in a direction; the zero vector when off the grid.
  std::function<Eng::Vec3(Direction, const Eng::Vec3&)> findNodePos;
  // The tag of the node nearest a point.
  std::function<uint32_t(const Eng::Vec3&)> tagAt;
  // Whether a wall stands on the cell of a node position (a block never enters it).
  std::function<bool(const Eng::Vec3&)> walled;
  // Whether the tapped tile is another tile than the one under `last`.
  std::function<bool(const Eng::Vec3& last)> tappedIsNotEndTile;
  std::function<void(const std::string&)> log;  // the engine log line, or nothing
};

struct PushPlan {
  bool drop = true;                // the tap is no push: drop the block and walk instead
  std::vector<Eng::Vec3> blockPath;  // the block's own path when not dropped
};

// Applies the rules to `waypoints` (the character's path, trimmed in place when the
// character stops short). A path that does not run straight from the character through the
// block is no push; a push stops short of the first cell tagged kNoPushTag.
PushPlan PlanPush(std::vector<Eng::Vec3>& waypoints, const PushQuery& q);

}  // namespace Vantrel::Scripts::A_Star
