#include "game/agent/PushRules.h"

#include <cmath>
#include <sstream>

namespace Vantrel::Scripts::A_Star {

namespace {
std::string Text(const Eng::Vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

Eng::Vec3 Normalised(const Eng::Vec3& v) {
  float len = glm::length(v);
  return len > 0.0f ? v / len : Eng::Vec3(0.0f);
}

Direction ByLargerComponent(float dx, float dz) {
  if (std::fabs(dx) > std::fabs(dz)) return dx > 0 ? Direction::Right : Direction::Left;
  if (dz < 0) return Direction::Down;
  if (dz > 0) return Direction::Up;
  return Direction::None;
}
}  // namespace

Direction GetDirection(const Eng::Vec3& startPos, const Eng::Vec3& endPos, bool column, int count) {
  float dx = startPos.x - endPos.x;
  float dz = startPos.z - endPos.z;
  if (!column) return ByLargerComponent(dx, dz);
  float tolerance = std::max(0.2f * static_cast<float>(count), 0.8f);
  if (std::fabs(dx) < tolerance) {
    if (dz < 0) return Direction::Down;
    if (dz > 0) return Direction::Up;
  }
  if (std::fabs(dz) < tolerance) {
    if (dx > 0) return Direction::Right;
    if (dx < 0) return Direction::Left;
    return Direction::None;
  }
  return Direction::None;
}

Direction StepDirection(const Eng::Vec3& from, const Eng::Vec3& to) { return ByLargerComponent(to.x - from.x, to.z - from.z); }

Direction GridDirection(const Eng::Vec2i& start, const Eng::Vec2i& end) {
  int dx = end.x - start.x, dy = end.y - start.y;
  if (dx > 0) return dy == 0 ? Direction::Right : Direction::None;
  if (dx < 0) return dy == 0 ? Direction::Left : Direction::None;
  if (dy > 0) return Direction::Up;
  if (dy < 0) return Direction::Down;
  return Direction::None;
}

bool StraightPush(const std::vector<Eng::Vec3>& waypoints, const Eng::Vec3& currentNode, const Eng::Vec3& blockNode) {
  const Eng::Vec2 step(blockNode.x - currentNode.x, blockNode.z - currentNode.z);
  const float pitch = glm::length(step);
  if (pitch <= 0.0f) return false;
  const Eng::Vec2 along = step / pitch;
  const float slack = 0.3f * pitch;
  for (size_t i = 1; i < waypoints.size(); ++i) {
    const Eng::Vec2 d(waypoints[i].x - currentNode.x, waypoints[i].z - currentNode.z);
    const float forward = glm::dot(d, along);
    const float aside = std::fabs(d.x * along.y - d.y * along.x);
    // Waypoint i is the i-th cell beyond the character, on its line.
    if (aside > slack || std::fabs(forward - static_cast<float>(i) * pitch) > slack) return false;
  }
  return true;
}

size_t PushReach(float blockHeight, const std::vector<PushCell>& run) {
  size_t n = 0;
  float from = blockHeight;
  for (const PushCell& c : run) {
    if (!c.tile || !c.open || c.noPush || !(std::fabs(c.height - from) < kPushClimb - 1e-5f)) break;
    from = c.height;
    ++n;
  }
  return n;
}

PushPlan PlanPush(std::vector<Eng::Vec3>& waypoints, const PushQuery& q) {
  PushPlan plan;
  Eng::Vec3 first = Normalised(q.nextNode - q.currentNode);
  Eng::Vec3 second = Normalised(q.blockNode - q.currentNode);
  float dot = glm::dot(first, second);
  if (q.log) q.log(Text(first) + "dir" + Text(second) + "dot product" + std::to_string(dot));
  if (!(dot > 0.99f)) return plan;

  const int n = static_cast<int>(waypoints.size());
  if (n < 2) return plan;  // one waypoint: never in line
  const Eng::Vec3 firstPoint = waypoints.front();
  const Eng::Vec3 last = waypoints.back();
  if (GetDirection(firstPoint, last, true, n) == Direction::None) return plan;
  // A push runs in a straight line from the character through the block; a way that bends
  // (round a hole, round a corner) is a walk, not a push.
  if (!StraightPush(waypoints, q.currentNode, q.blockNode)) return plan;

  // A block never enters a cell closed to blocks: the push ends short of the first one,
  // the character a cell behind the block (or where it stands, when the block cannot move).
  for (int j = 2; j < n; ++j) {
    if (q.tagAt && q.tagAt(waypoints[static_cast<size_t>(j)]) == kNoPushTag) {
      plan.blockPath.assign(waypoints.begin(), waypoints.begin() + j);
      waypoints.resize(static_cast<size_t>(j - 1));
      plan.drop = false;
      return plan;
    }
  }

  std::vector<Eng::Vec3> blockPath = waypoints;
  Direction lastStep = StepDirection(waypoints[static_cast<size_t>(n - 2)], last);
  Eng::Vec3 beyond = q.findNodePos ? q.findNodePos(lastStep, last) : Eng::Vec3(0.0f);
  bool tappedElsewhere = q.tappedIsNotEndTile ? q.tappedIsNotEndTile(last) : false;
  if (n == 2 || tappedElsewhere) {
    // A push that goes at once (n == 2) takes the block into the water beyond it; one past a
    // tapped tile slides it on, level only. The same strict rule as the blocks' own
    // (AStarElement::IsApproximately).
    const float reach = n == 2 ? kPushDrop : kPushClimb;
    if (std::fabs(last.y - beyond.y) < reach - 1e-5f) {
      uint32_t tag = q.tagAt ? q.tagAt(beyond) : 0;
      if (tag == kNoPushTag || (q.walled && beyond != Eng::Vec3(0.0f) && q.walled(beyond))) {
        waypoints.pop_back();  // the cell beyond is closed to blocks: the character stays put
      } else if (beyond != Eng::Vec3(0.0f)) {
        blockPath.push_back(beyond);
      }
    }
  } else {
    waypoints.pop_back();  // the block ends on the tapped tile, the character one node short
  }
  plan.drop = false;
  plan.blockPath = std::move(blockPath);
  return plan;
}

}  // namespace Vantrel::Scripts::A_Star
