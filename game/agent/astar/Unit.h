#pragma once
// Follows a path of the tile-grid finder: asks for a way to TargetPosition, walks it at
// Speed while turning toward each leg, and reports PathComplete with its target cell.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::A_Star {

class Unit : public GameElement {
 public:
  Eng::Vec3 TargetPosition{0.0f};
  Eng::Vec2i targetCoord{0};
  Eng::Ref<Eng::Animator> playerAnimator;
  float Speed = 5.0f;
  float RotationSpeed = 5.0f;
  std::vector<Eng::Vec3> path;
  int32_t targetIndex = 0;
  Eng::RoutineHandle followCo;

  void FindPath();
  void OnPathFound(const std::vector<Eng::Vec3>& newPath, bool pathSuccessful);
  Eng::Routine FollowPath();
  void StopFollowingPath();
  bool IsFollowing() const { return followCo.IsRunning(); }
};

}  // namespace Vantrel::Scripts::A_Star
