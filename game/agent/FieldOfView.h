#pragma once
#include <functional>
// A guard's vision: a horizontal fan of rays from the guard. Five times a second it looks
// for the character inside the fan (a sphere overlap, a strict angle test, one ray against
// the walls); every frame, after all frame updates, it rebuilds the fan as a flat mesh that
// stops at the walls, which the renderer draws as the visible cone.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "framework/Framework.h"

namespace Vantrel::LineOfSight {

// The result of one ray of the fan.
struct ViewCastInfo {
  bool hit = false;
  Eng::Vec3 point{0.0f};
  float dst = 0.0f;
  float angle = 0.0f;  // compass degrees: 0 is +z, 90 is +x
};

// The last ray ends found on either side of a wall's edge; the zero vector when a side was
// never reached by the bisection.
struct EdgeInfo {
  Eng::Vec3 pointA{0.0f};
  Eng::Vec3 pointB{0.0f};
};

// A box that stops a guard's view, in world space.
struct ViewBox {
  Eng::Vec3 min{0.0f};
  Eng::Vec3 max{0.0f};
};

class FieldOfView : public GameElement {
 public:
  static constexpr float kSearchInterval = 0.2f;

  // The sighting rule of FindVisibleTargets on plain geometry, for checks made without a
  // scene (the level loader, a solver): a guard with its eyes at `eye`, turned to
  // `yawDegrees`, sees a character standing at `feet` (a capsule of `bodyRadius` and
  // `bodyHeight`) when the body reaches within `radius`, the feet lie strictly inside the
  // cone of `angle` degrees seen from above, and no box of `blockers` crosses the sight
  // line, which runs level at eye height for the distance from the eyes to the feet.
  static bool Sees(const Eng::Vec3& eye, float yawDegrees, float radius, float angle, const Eng::Vec3& feet,
                   float bodyRadius, float bodyHeight, const std::vector<ViewBox>& blockers);

  // Whether a character standing at `feet` would be caught now: FindVisibleTargets' rule
  // (reach, the strict cone, the one ray against the walls) on the board as it stands.
  bool Watches(const Eng::Vec3& feet, float bodyRadius, float bodyHeight) const;
  // The same test along a step of the character from one point to another: any point of it
  // in sight (sampled finer than a tenth of the step) is a step into the cone.
  bool WatchesStep(const Eng::Vec3& from, const Eng::Vec3& to, float bodyRadius, float bodyHeight) const;

  float viewRadius = 5.0f;
  float viewAngle = 90.0f;
  Eng::LayerMask targetMask = 0;
  Eng::LayerMask obstacleMask = 0;
  std::vector<Eng::Ref<Eng::SceneObject>> visibleTargets;
  float meshResolution = 1.0f;  // rays per degree
  int32_t edgeResolveIterations = 4;
  float edgeDstThreshold = 0.5f;
  float maskCutawayDst = 0.1f;
  Eng::Ref<Eng::MeshRenderer> viewMeshFilter;
  Eng::Ref<Eng::SceneObject> guardEnemey;
  Eng::Ref<Eng::SceneObject> enemyFX;
  std::shared_ptr<Eng::Mesh> viewMesh;
  // The cone's look beyond its shape (a pattern, an edge), given the fan each time it is
  // rebuilt; none draws it plain.
  std::function<void(Eng::Mesh&)> dressMesh;
  bool isCheckComplete = false;
  Eng::Vec3 targetPos{0.0f};

  void Awake() override;
  void LateUpdate() override { DrawFieldOfView(); }

  Eng::Routine FindTargetsWithDelay(float delay);
  void FindVisibleTargets();
  void DieForLOS();
  Eng::Routine DieCo();
  void DrawFieldOfView();
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const;
  Eng::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  void HideFX();

  // The rays of the last fan, apex excluded, in world space (for tests and drawing aids).
  const std::vector<Eng::Vec3>& fanPoints() const { return points_; }
  // Rays cast by the last DrawFieldOfView, edge bisections included.
  int lastRayCount() const { return rays_; }

 private:
  Eng::PhysicsWorld& World() const;
  std::vector<Eng::Vec3> points_;
  mutable int rays_ = 0;
  Eng::RoutineHandle search_;
};

}  // namespace Vantrel::LineOfSight
