/*
 * Runs a guard's sight search and builds its cone mesh, two paths that share the guard's
 * transform, viewRadius, viewAngle and obstacleMask. Awake starts a routine that repeats
 * FindVisibleTargets until isCheckComplete is set; a sighting that ends the play goes on through
 * DieForLOS to DieCo, which notifies the application. DrawFieldOfView separately sweeps rays
 * through ViewCast, refines wall edges with FindEdge and rewrites viewMesh in place. Sees and
 * Watches repeat the search's rule for a supposed position and change nothing, so a change to the
 * rule has to be made in all three places.
 */
#include "game/agent/FieldOfView.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/board/LevelElement.h"
#include "game/flow/GameAccess.h"

namespace Vantrel::LineOfSight {

namespace {

using Vantrel::Scripts::Game::Data;

// The result has unit length, so ViewCast can multiply it by viewRadius to get the end of a free
// ray.
Eng::Vec3 CompassDir(float degrees) {
  const float a = degrees * Eng::Math::Deg2Rad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

}  // namespace

Eng::PhysicsWorld& FieldOfView::World() const { return scene().Service<Eng::PhysicsWorld>(); }

void FieldOfView::Awake() {
  viewMesh = std::make_shared<Eng::Mesh>();
  viewMesh->dynamic = true;
  // The renderer is handed the mesh only here, so viewMeshFilter has to be set before Awake runs.
  // Later rebuilds change the same shared mesh and need no new assignment.
  if (Eng::MeshRenderer* r = viewMeshFilter.Get()) r->mesh = viewMesh;
  HideFX();
  search_ = StartRoutine(FindTargetsWithDelay(kSearchInterval));
}

void FieldOfView::HideFX() {
  if (Eng::SceneObject* fx = enemyFX.Get()) ComponentExtensions::Hide(fx);
}

Eng::Routine FieldOfView::FindTargetsWithDelay(float delay) {
  while (!isCheckComplete) {
    // The wait comes before the search, so the first look happens one full delay after Awake.
    co_await Eng::WaitSeconds{delay};
    FindVisibleTargets();
  }
}

namespace {
// Whether the ray from `o` along unit `d` meets the box within `length`.
bool RayMeetsBox(const Eng::Vec3& o, const Eng::Vec3& d, float length, const ViewBox& b) {
  // t0 to t1 is the stretch of the ray inside every slab tested so far. With x from 2 to 3 and a
  // ray from 0 along +x, length 5 leaves 2 to 3, a hit; length 1.5 leaves 2 to 1.5, which is
  // empty, a miss.
  float t0 = 0.0f, t1 = length;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces would divide by almost zero. It either starts outside
    // them and misses, or they set no limit. The level rays from Sees take this branch for y, so a
    // box wholly below eye height does not block.
    if (std::fabs(d[i]) < 1e-8f) {
      if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
      continue;
    }
    float a = (b.min[i] - o[i]) / d[i], c = (b.max[i] - o[i]) / d[i];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  return true;
}
}  // namespace

namespace {
// Whether the search sphere reaches a body (a capsule standing on `feet`).
bool Reaches(const Eng::Vec3& eye, float radius, const Eng::Vec3& feet, float bodyRadius, float bodyHeight) {
  // The ends of the capsule's core segment: feet at 0, radius 0.2 and height 1 give 0.2 to 0.8.
  // The max keeps high from falling below low for a body shorter than two radii, which std::clamp
  // requires.
  const float low = feet.y + bodyRadius, high = feet.y + std::max(bodyRadius, bodyHeight - bodyRadius);
  const Eng::Vec3 nearest(feet.x, std::clamp(eye.y, low, high), feet.z);
  return glm::length(nearest - eye) - bodyRadius <= radius;
}
}  // namespace

bool FieldOfView::Sees(const Eng::Vec3& eye, float yawDegrees, float radius, float angle, const Eng::Vec3& feet,
                       float bodyRadius, float bodyHeight, const std::vector<ViewBox>& blockers) {
  if (!Reaches(eye, radius, feet, bodyRadius, bodyHeight)) return false;
  constexpr double kPi = 3.14159265358979323846;
  const double yaw = static_cast<double>(yawDegrees) * (kPi / 180.0);
  const Eng::Vec3 forward(static_cast<float>(std::sin(yaw)), 0.0f, static_cast<float>(std::cos(yaw)));
  const Eng::Vec3 flat(feet.x - eye.x, 0.0f, feet.z - eye.z);
  const float flatLength = glm::length(flat);
  const Eng::Vec3 dir = flatLength > Eng::Math::Epsilon ? flat / flatLength : forward;
  // With an angle of 90 the limit is cos 45, about 0.707, and a target exactly at 45 degrees is
  // out. The negated test also rejects a NaN.
  if (!(static_cast<double>(glm::dot(forward, dir)) > std::cos(static_cast<double>(angle) * 0.5 * (kPi / 180.0))))
    return false;
  // The height difference counts towards the length: feet 1.2 away and 0.5 below the eyes give a
  // level ray of 1.3.
  const float distance = glm::length(feet - eye);
  for (const ViewBox& b : blockers)
    if (RayMeetsBox(eye, dir, distance, b)) return false;
  return true;
}

bool FieldOfView::Watches(const Eng::Vec3& feet, float bodyRadius, float bodyHeight) const {
  const Eng::Vec3 origin = transform().position();
  if (!Reaches(origin, viewRadius, feet, bodyRadius, bodyHeight)) return false;
  const Eng::Vec3 forward = transform().forward();
  constexpr double kPi = 3.14159265358979323846;
  const double edgeCos = std::cos(static_cast<double>(viewAngle) * 0.5 * (kPi / 180.0));
  const Eng::Vec3 flat(feet.x - origin.x, 0.0f, feet.z - origin.z);
  const float flatLength = glm::length(flat);
  const Eng::Vec3 dir = flatLength > Eng::Math::Epsilon ? flat / flatLength : forward;
  // Dividing by the length of forward gives a true cosine even when forward is not quite a unit
  // vector; the floor avoids dividing by zero.
  const double cosAngle = static_cast<double>(glm::dot(forward, dir)) /
                          std::max(1e-12, static_cast<double>(glm::length(forward)));
  if (!(cosAngle > edgeCos)) return false;
  Eng::RaycastHit wall;
  return !World().Raycast(origin, dir, wall, glm::length(feet - origin), obstacleMask);
}

bool FieldOfView::WatchesStep(const Eng::Vec3& from, const Eng::Vec3& to, float bodyRadius, float bodyHeight) const {
  constexpr int kSamples = 12;
  // Starts at 1, so `from` itself is not tested, while the last sample is `to`.
  for (int i = 1; i <= kSamples; ++i)
    if (Watches(from + (to - from) * (static_cast<float>(i) / kSamples), bodyRadius, bodyHeight)) return true;
  return false;
}

void FieldOfView::FindVisibleTargets() {
  visibleTargets.clear();
  const Eng::Vec3 origin = transform().position();
  const Eng::Vec3 forward = transform().forward();
  // Compared through the cosine so that a target exactly on the cone's edge stays outside.
  constexpr double kPi = 3.14159265358979323846;
  const double edgeCos = std::cos(static_cast<double>(viewAngle) * 0.5 * (kPi / 180.0));
  std::vector<Eng::Collider*> found = World().OverlapSphere(origin, viewRadius, targetMask);
  for (Eng::Collider* c : found) {
    if (!c || !c->IsAlive()) continue;
    Eng::SceneObject& target = c->gameObject();
    const Eng::Vec3 at = target.transform().position();
    targetPos = Eng::Vec3(at.x, origin.y, at.z);
    Eng::Vec3 flat = targetPos - origin;
    const float flatLength = glm::length(flat);
    // A target on the guard's own spot lies dead ahead.
    const Eng::Vec3 dir = flatLength > Eng::Math::Epsilon ? flat / flatLength : forward;
    const double cosAngle = static_cast<double>(glm::dot(forward, dir)) /
                            std::max(1e-12, static_cast<double>(glm::length(forward)));
    if (!(cosAngle > edgeCos)) continue;
    const float angle = Eng::Math::Angle(forward, dir);
    std::ostringstream line;
    line << angle << "raycast" << target.name;
    Eng::Log::Info(line.str());
    Eng::RaycastHit wall;
    const float distance = glm::length(at - origin);
    if (World().Raycast(origin, dir, wall, distance, obstacleMask)) continue;
    // Set before the play's state is asked, so the search routine stops even if EndPlay refuses
    // the loss. The loop still finishes, and visibleTargets gathers the other targets in view.
    isCheckComplete = true;
    visibleTargets.emplace_back(&target);
    // Seen after the play has ended (a win under way, a block already going under): no
    // second ending.
    GameData* gd = Data();
    if (!gd || gd->EndPlay(GameData::PlayEnd::Lost)) DieForLOS();
  }
}

void FieldOfView::DieForLOS() {
  // The level gets its references before DieCo starts, and DieCo waits a frame, so they are in
  // place when the notification goes out. The parent search serves when the game data names no
  // current level element.
  GameData* gd = Data();
  if (gd) gd->isDieForLOS = true;
  Scripts::Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) level = gameObject().GetComponentInParent<Scripts::Elements::LevelElement>();
  if (level) {
    level->currentGuardEnemy = guardEnemey;
    level->currentGuardEnemyFX = enemyFX;
  }
  StartRoutine(DieCo());
}

Eng::Routine FieldOfView::DieCo() {
  co_await Eng::NextFrame{};
  if (ApplicationGame* app = App()) app->Notify(Notification::DieForLOS);
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
  ++rays_;
  const Eng::Vec3 origin = transform().position();
  const Eng::Vec3 dir = CompassDir(globalAngle);
  Eng::RaycastHit hit;
  if (World().Raycast(origin, dir, hit, viewRadius, obstacleMask)) return {true, hit.point, hit.distance, globalAngle};
  return {false, origin + dir * viewRadius, viewRadius, globalAngle};
}

EdgeInfo FieldOfView::FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  EdgeInfo edge;
  // Each pass halves the gap: rays 2 degrees apart are narrowed to 0.125 after four passes. A side
  // that no middle ray lands on keeps its zero vector, which the caller skips.
  for (int i = 0; i < edgeResolveIterations; ++i) {
    const float angle = (minAngle + maxAngle) * 0.5f;
    const ViewCastInfo cast = ViewCast(angle);
    // Compared with the original first ray, not the latest one. The distance test also separates
    // two walls at different depths, where both rays hit.
    const bool sameSide =
        cast.hit == minViewCast.hit && std::fabs(minViewCast.dst - cast.dst) <= edgeDstThreshold;
    if (sameSide) {
      minAngle = angle;
      edge.pointA = cast.point;
    } else {
      maxAngle = angle;
      edge.pointB = cast.point;
    }
  }
  return edge;
}

void FieldOfView::DrawFieldOfView() {
  rays_ = 0;
  // A resolution too low for one step still draws one wedge rather than dividing by zero.
  const int stepCount = std::max(1, static_cast<int>(std::nearbyint(viewAngle * meshResolution)));
  // An angle of 60 at resolution 0.5 gives 30 steps of 2 degrees, hence 31 rays, as both borders
  // are cast.
  const float stepAngle = viewAngle / static_cast<float>(stepCount);
  const float yaw = transform().eulerAngles().y;
  const Eng::Vec3 zero(0.0f);

  points_.clear();
  ViewCastInfo old;
  for (int i = 0; i <= stepCount; ++i) {
    const float angle = yaw - viewAngle * 0.5f + stepAngle * static_cast<float>(i);
    const ViewCastInfo cast = ViewCast(angle);
    if (i > 0) {
      const bool edgeBetween =
          old.hit != cast.hit || (old.hit && cast.hit && std::fabs(old.dst - cast.dst) > edgeDstThreshold);
      if (edgeBetween) {
        const EdgeInfo edge = FindEdge(old, cast);
        // pointA, pointB and then the new ray's end keep the points in order of angle, which the
        // triangles below rely on when they join neighbours.
        if (edge.pointA != zero) points_.push_back(edge.pointA);
        if (edge.pointB != zero) points_.push_back(edge.pointB);
      }
    }
    points_.push_back(cast.point);
    old = cast;
  }

  if (!viewMesh) return;
  Eng::Mesh& mesh = *viewMesh;
  mesh.Clear();
  const Eng::Mat4 toLocal = transform().worldToLocalMatrix();
  mesh.vertices.reserve(points_.size() + 1);
  mesh.vertices.push_back(zero);
  // The shift runs along the guard's local forward axis and leaves the apex where it is.
  for (const Eng::Vec3& p : points_)
    mesh.vertices.push_back(Eng::Vec3(toLocal * Eng::Vec4(p, 1.0f)) + Eng::Vec3(0.0f, 0.0f, maskCutawayDst));
  const int n = static_cast<int>(points_.size());
  mesh.triangles.reserve(static_cast<size_t>(std::max(0, n - 1) * 3));
  // Point k is vertex k + 1, since the apex holds index 0. Three points give triangles 0 1 2 and 0
  // 2 3.
  for (int k = 0; k + 1 < n; ++k) {
    mesh.triangles.push_back(0);
    mesh.triangles.push_back(static_cast<uint32_t>(k + 1));
    mesh.triangles.push_back(static_cast<uint32_t>(k + 2));
  }
  mesh.RecalculateNormals();
  // Runs on the finished shape and before MarkChanged, so whatever it writes to the mesh belongs
  // to the same update.
  if (dressMesh) dressMesh(mesh);
  mesh.MarkChanged();
}

Eng::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  // A local angle counts from the guard's facing: at yaw 90, a local -45 becomes compass 45.
  if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
  return CompassDir(angleInDegrees);
}

}  // namespace Vantrel::LineOfSight
