#pragma once
// The player's character: asks the path finder for a way to the tapped tile, walks it frame
// by frame, turns a path into a push when a block is selected, checks each tile it reaches
// and the tile it arrives on (stars, switches, the target), plays its animations, dies when
// a guard has seen it, and can preview the way to the goal with blinking arrows.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/nav/Path.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/Framework.h"
#include "game/board/GridEnums.h"

namespace Vantrel::Scripts::Elements {
class GridTile;
class GridAction;
class PathMark;
}

namespace Vantrel::Scripts::A_Star {

using EnumRelated::Direction;

// One arrow's blink state in the way preview.
struct ArrowColor {
  ArrowColor() = default;
  ArrowColor(bool blinking, int i) : isBlinking(blinking), index(i) {}
  bool isBlinking = false;
  int index = 0;
};

class AStarAI : public GameElement {
 public:
  Eng::Ref<Eng::SceneObject> targetPosition;
  Eng::Ref<Eng::SceneObject> normalObj;
  Eng::Ref<Eng::SceneObject> pushObj;
  Eng::Ref<Eng::Seeker> seeker;
  Eng::Ref<Elements::GridTile> currentTile;
  Eng::Ref<Eng::Animator> playerAnimator;
  Eng::Ref<Eng::SceneObject> deathSkullFX;
  Eng::PathPtr path;
  float speed = 5.0f;
  float RotationSpeed = 5.0f;
  Eng::RoutineHandle followRoutine;
  int32_t targetIndex = 0;
  Eng::RaycastHit hit;
  std::vector<ArrowColor> _colors;
  std::vector<Eng::Ref<Eng::SceneObject>> arrow;
  Eng::Vec4 highlightColor{1.0f};
  Eng::Vec4 transparentColor{1.0f, 1.0f, 1.0f, 0.0f};
  int32_t count = 0;

  void Awake() override;

  // --- walking
  // Who asks for a way: a player's tap (a move once it sets the board going) or the board
  // re-planning a walk under way (spikes rising, a part about to move), which is none.
  // A tap's way carries the tap's number (GameData::levelTaps when it was taken), so that
  // the move it makes names it even when later taps came before the way did.
  enum class PathCause { Replan, Tap };
  void OnSearchpath(PathCause cause = PathCause::Replan, int32_t tap = 0);
  // The steps a walk keeps off: any that would bring the character into a guard's sight as
  // the board stands when the search runs. Empty on a level without guards.
  Eng::StepFilter ConeSteps() const;
  void OnPathComplete(const Eng::PathPtr& p, PathCause cause = PathCause::Replan, int32_t tap = 0);
  Eng::Routine FollowPath(Eng::PathPtr walk);
  void StopFollowingPath();
  // A tap the character cannot reach: the red cross on the tapped tile.
  void ShowNoWay();
  // The level's marker of the way being walked, or null.
  Elements::PathMark* WayMark() const;
  bool IsWalking() const { return followRoutine.IsRunning(); }
  // The walk under way follows a push: the character keeps behind the block, on the cells it
  // left, and is never sent another way (a cell shut ahead ends the walk where it stands).
  bool FollowsPush() const { return followsPush_ && IsWalking(); }
  // Whether the node at a waypoint has been closed since its path was found.
  bool NodeShut(const Eng::Vec3& waypoint) const;
  // Whether a waypoint still ahead of the walk under way has been shut.
  bool WalkCrossesShutCell() const;

  // --- push pose and death
  void PushAnimation();
  static void PushPosition(Eng::Transform* target, Direction direction, float offset);
  void DieForLos();
  Eng::Routine DeathForLOSCo();

  // --- way preview
  void SearchForTarget();
  void OnEndTargetPathComplete(const Eng::PathPtr& p);
  Eng::Routine ShowBlinking();
  void SetColor(bool isBlink, Eng::SpriteRenderer* image);
  static Direction GetDirection(const Elements::GridTile* startTile, const Elements::GridTile* endTile);

  // --- tile checks
  void CheckGridForNotEnd();
  void CheckGrid();
  // The character comes onto a switch plate (its trigger, or arriving on its tile): the
  // plate is pressed once for the visit. Leaving it (the first tile after it) presses it
  // again, so spikes stay down exactly while the character stands on their plate.
  void PressPlate(Elements::GridAction* plate);
  void LeavePlate();
  Elements::GridAction* plateUnder() const { return plateUnder_.Get(); }
  static Direction GetDirection(const Eng::Vec3& startPos, const Eng::Vec3& endPos, bool column, int count);

  // --- graph edits and look-ups
  void UpdateGraph(Eng::Collider* _collider, bool isWalkable);
  void UnlockGrid(const Eng::Vec3& _currentPos, Eng::SceneObject* selectObj);
  Eng::Vec3 GetNodePos(const Eng::Vec3& _target);
  Eng::Vec3 FindNodePos(Direction _direction, const Eng::Vec3& _target);
  Eng::Vec3 FindLeftNode(const Eng::Vec3& _target);
  Eng::Vec3 FindRightNode(const Eng::Vec3& _target);
  Eng::Vec3 FindForwardNode(const Eng::Vec3& _target);
  Eng::Vec3 FindBackwardNode(const Eng::Vec3& _target);
  Eng::Vec3 GetLeftNode(int currentNodeIndex);
  Eng::Vec3 GetRightNode(int currentNodeIndex);
  Eng::Vec3 GetForwardNode(int currentNodeIndex);
  Eng::Vec3 GetBackwardNode(int currentNodeIndex);

  // The tween that walks the character to the final position after the target.
  Eng::Tween finalWalk;

 private:
  // False when the block was dropped and a new path requested instead.
  bool ApplyPushRules(PathCause cause, int32_t tap);
  void DropObstacle(PathCause cause, int32_t tap);
  // One more move on the level, announced with the count after it and the tap that made it.
  static void CountMove(int32_t tap);
  bool RayDown(Eng::RaycastHit& out) const;
  Eng::RoutineHandle blinkRoutine_;
  Eng::Ref<Elements::GridAction> plateUnder_;  // pressed by this visit, not yet left
  bool passing_ = false;  // the waypoint being checked is not the walk's last
  Eng::RoutineHandle deathRoutine_;
  bool followsPush_ = false;
  uint32_t searchSerial_ = 0;  // of the latest search for a tap (OnSearchpath)
};

}  // namespace Vantrel::Scripts::A_Star
