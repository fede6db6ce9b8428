#include "game/agent/FieldOfView.h"

#include <cmath>

#include "game/board/LevelElement.h"
#include "tests/game/pieces/PiecesFixture.h"

namespace piecestest {
namespace {

using Vantrel::LineOfSight::FieldOfView;
using Vantrel::LineOfSight::ViewCastInfo;
using Vantrel::Scripts::Elements::LevelElement;

constexpr int kWall = 3;
constexpr int kTarget = 9;

class FieldOfViewTest : public PiecesTest {
 protected:
  // A guard at the origin facing +z, with its cone on a mesh renderer of its own.
  FieldOfView& Guard(float angle = 90.0f, float radius = 5.0f, float resolution = 0.1f) {
    Eng::SceneObject& g = scene->CreateObject("Guard");
    auto& cone = scene->CreateObject("Cone", &g.transform()).AddComponent<Eng::MeshRenderer>();
    auto& fov = g.AddComponent<FieldOfView>();
    fov.viewAngle = angle;
    fov.viewRadius = radius;
    fov.meshResolution = resolution;
    fov.edgeResolveIterations = 4;
    fov.edgeDstThreshold = 0.5f;
    fov.obstacleMask = Eng::Layers::Mask(kWall);
    fov.targetMask = Eng::Layers::Mask(kTarget);
    fov.viewMeshFilter = &cone;
    cone.mesh = fov.viewMesh;
    return fov;
  }
  Eng::SceneObject& Target(const Eng::Vec3& at) {
    Eng::SceneObject& t = scene->CreateObject("Hero");
    t.transform().SetPosition(at);
    t.SetLayer(kTarget);
    t.AddComponent<Eng::SphereCollider>().radius = 0.3f;
    return t;
  }
  static Eng::Vec3 Compass(float degrees, float distance) {
    const float a = degrees * Eng::Math::Deg2Rad;
    return {std::sin(a) * distance, 0.0f, std::cos(a) * distance};
  }
};

TEST_F(FieldOfViewTest, FanHasOnePointPerRayAndAFanOfTriangles) {
  struct Case {
    float angle, resolution;
    size_t points;
  } cases[] = {
      {90.0f, 0.1f, 10},  // 9 steps
      {25.0f, 0.1f, 3},   // 2.5 steps round to 2 (halves to even)
      {35.0f, 0.1f, 5},   // 3.5 steps round to 4
      {120.0f, 1.0f, 121},
  };
  for (const Case& c : cases) {
    FieldOfView& fov = Guard(c.angle, 5.0f, c.resolution);
    fov.DrawFieldOfView();
    ASSERT_EQ(fov.fanPoints().size(), c.points) << c.angle;
    const Eng::Mesh& mesh = *fov.viewMesh;
    EXPECT_EQ(mesh.vertices.size(), c.points + 1);
    EXPECT_EQ(mesh.triangles.size(), (c.points - 1) * 3);
    EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.vertices[0], Eng::Vec3(0.0f));
    for (size_t k = 0; k + 1 < c.points; ++k) {
      EXPECT_EQ(mesh.triangles[k * 3], 0u);
      EXPECT_EQ(mesh.triangles[k * 3 + 1], k + 1);
      EXPECT_EQ(mesh.triangles[k * 3 + 2], k + 2);
    }
    // Open fan: every ray reaches the radius; vertices sit in the guard's space, pushed
    // forward by the cut-away.
    EXPECT_NEAR(mesh.vertices[1].x, Compass(-c.angle / 2, 5.0f).x, 1e-4f);
    EXPECT_NEAR(mesh.vertices[1].z, Compass(-c.angle / 2, 5.0f).z + 0.1f, 1e-4f);
    scene->DestroyImmediate(fov.gameObject());
  }
}

TEST_F(FieldOfViewTest, FanFollowsTheGuardsYawAndStopsAtWalls) {
  FieldOfView& fov = Guard(90.0f, 5.0f, 0.1f);
  fov.edgeDstThreshold = 10.0f;  // the slanting rays' lengths differ, but make no edge here
  fov.transform().SetPosition({2.0f, 0.0f, 1.0f});
  fov.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
  // A wall across the whole cone, 3 units ahead.
  Box("Wall", {5.0f, 0.0f, 1.0f}, {0.2f, 2.0f, 20.0f}, kWall);
  fov.DrawFieldOfView();
  const auto& pts = fov.fanPoints();
  ASSERT_EQ(pts.size(), 10u);
  // The middle ray goes straight along +x and stops at the wall's face.
  EXPECT_NEAR(pts[4].x, 4.9f, 1e-3f);
  for (const Eng::Vec3& p : pts) EXPECT_LE(p.x, 4.9f + 1e-3f);
  // In the guard's own space the fan still points along its +z.
  for (size_t i = 1; i < fov.viewMesh->vertices.size(); ++i) EXPECT_GT(fov.viewMesh->vertices[i].z, 0.0f);
}

TEST_F(FieldOfViewTest, EdgesAddBisectedPointsOnlyWhereTheRaysChange) {
  // Rays at -45, -35, ... 45. A wall post covers the rays near 0 only.
  Box("Post", {0.0f, 0.0f, 3.0f}, {1.0f, 2.0f, 0.2f}, kWall);
  struct Case {
    int iterations;
    size_t points;
  } cases[] = {{4, 10 + 4}, {0, 10}};  // two edges, two points each; none without bisection
  for (const Case& c : cases) {
    FieldOfView& fov = Guard();
    fov.edgeResolveIterations = c.iterations;
    fov.DrawFieldOfView();
    EXPECT_EQ(fov.fanPoints().size(), c.points) << c.iterations;
    EXPECT_EQ(fov.viewMesh->triangles.size(), (c.points - 1) * 3);
    EXPECT_EQ(fov.lastRayCount(), 10 + 2 * c.iterations);
    if (c.iterations > 0) {
      // The first edge's points straddle the post's left end (x = -0.5) on its near face.
      const Eng::Vec3 a = fov.fanPoints()[4];
      const Eng::Vec3 b = fov.fanPoints()[5];
      EXPECT_LT(a.x, -0.5f);
      EXPECT_NEAR(b.z, 2.9f, 1e-3f);
      EXPECT_GE(b.x, -0.5f - 1e-3f);
    }
    scene->DestroyImmediate(fov.gameObject());
  }
}

TEST_F(FieldOfViewTest, TwoMissesNeverMakeAnEdge) {
  FieldOfView& fov = Guard();
  fov.edgeDstThreshold = 0.0f;
  fov.DrawFieldOfView();
  EXPECT_EQ(fov.fanPoints().size(), 10u);
  EXPECT_EQ(fov.lastRayCount(), 10);
}

TEST_F(FieldOfViewTest, EdgeWithOneSideNeverReachedGivesOnlyTheOther) {
  FieldOfView& fov = Guard();
  // Everything from about -8.9 degrees rightwards is walled: every bisection (0, -5, -7.5,
  // -8.75) lands on the far side.
  Box("Wall", {2.775f, 0.0f, 3.0f}, {6.45f, 2.0f, 0.2f}, kWall);
  ViewCastInfo miss = fov.ViewCast(-10.0f);
  ViewCastInfo hit = fov.ViewCast(10.0f);
  ASSERT_FALSE(miss.hit);
  ASSERT_TRUE(hit.hit);
  auto edge = fov.FindEdge(miss, hit);
  EXPECT_EQ(edge.pointA, Eng::Vec3(0.0f));
  EXPECT_TRUE(fov.ViewCast(-8.75f).hit);
  EXPECT_NE(edge.pointB, Eng::Vec3(0.0f));
  EXPECT_NEAR(edge.pointB.z, 2.9f, 1e-3f);
}

TEST_F(FieldOfViewTest, ConeRebuiltEveryFrameAfterTheUpdates) {
  FieldOfView& fov = Guard();
  Frames(1);
  EXPECT_EQ(fov.viewMesh->vertices.size(), 11u);
  // A guard turned during the frame's updates is drawn turned in that same frame.
  Eng::SceneObject& wall = Box("Wall", {0.0f, 0.0f, 2.0f}, {20.0f, 2.0f, 0.2f}, kWall);
  Frames(1);
  EXPECT_NEAR(fov.fanPoints()[4].z, 1.9f, 1e-3f);
  scene->DestroyImmediate(wall);
  Frames(1);
  EXPECT_NEAR(glm::length(fov.fanPoints()[4]), 5.0f, 1e-3f);
}

TEST_F(FieldOfViewTest, SeesOnlyInsideTheConeAndNotThroughWalls) {
  struct Case {
    const char* what;
    float angle;
    Eng::Vec3 at;
    bool wall;
    bool seen;
  } cases[] = {
      {"ahead", 90.0f, {0.0f, 0.0f, 3.0f}, false, true},
      {"just inside", 90.0f, Compass(44.0f, 3.0f), false, true},
      {"on the edge", 180.0f, {3.0f, 0.0f, 0.0f}, false, false},
      {"behind", 90.0f, {0.0f, 0.0f, -3.0f}, false, false},
      {"beyond the radius", 90.0f, {0.0f, 0.0f, 5.6f}, false, false},
      {"behind a wall", 90.0f, {0.0f, 0.0f, 4.0f}, true, false},
      // Above the guard: the angle is horizontal, the ray as long as the 3D distance, so a
      // wall 2.5 ahead blocks a target 2 ahead and 3 up (distance 3.6).
      {"above, wall within the 3D distance", 90.0f, {0.0f, 3.0f, 2.0f}, true, false},
      {"above, clear", 90.0f, {0.0f, 3.0f, 2.0f}, false, true},
  };
  for (const Case& c : cases) {
    FieldOfView& fov = Guard(c.angle);
    Eng::SceneObject& target = Target(c.at);
    Eng::SceneObject* wall = c.wall ? &Box("Wall", {0.0f, 0.0f, 2.5f}, {3.0f, 0.5f, 0.2f}, kWall) : nullptr;
    fov.FindVisibleTargets();
    EXPECT_EQ(fov.isCheckComplete, c.seen) << c.what;
    EXPECT_EQ(fov.visibleTargets.size(), c.seen ? 1u : 0u) << c.what;
    scene->DestroyImmediate(fov.gameObject());
    scene->DestroyImmediate(target);
    if (wall) scene->DestroyImmediate(*wall);
  }
}

TEST_F(FieldOfViewTest, SightingReportsOneFrameLaterAndSearchingStops) {
  Eng::SceneObject& levelObj = scene->CreateObject("Level");
  auto& level = levelObj.AddComponent<LevelElement>();
  gameData->currentLevelElement = &level;
  FieldOfView& fov = Guard();
  Eng::SceneObject& body = scene->CreateObject("GuardBody", &fov.transform());
  Eng::SceneObject& alarm = scene->CreateObject("Alarm", &fov.transform());
  fov.guardEnemey = &body;
  fov.enemyFX = &alarm;
  fov.HideFX();
  EXPECT_FALSE(alarm.activeSelf());
  Eng::SceneObject& hero = Target({0.0f, 0.0f, 3.0f});

  Frames(11);  // 0.183 s: no search yet
  EXPECT_FALSE(fov.isCheckComplete);
  int64_t seenFrame = -1;
  for (int i = 0; i < 3 && seenFrame < 0; ++i) {
    Frames(1);
    if (fov.isCheckComplete) seenFrame = Eng::Time::frameCount;
  }
  ASSERT_GT(seenFrame, 0);
  EXPECT_NEAR(Eng::Time::time, 0.2, 1.5 / 60.0);
  EXPECT_TRUE(gameData->isDieForLOS);
  EXPECT_EQ(level.currentGuardEnemy.Get(), &body);
  EXPECT_EQ(level.currentGuardEnemyFX.Get(), &alarm);
  EXPECT_TRUE(recorder->Of(Notification::DieForLOS).empty());
  Frames(1);
  auto reports = recorder->Of(Notification::DieForLOS);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].frame, seenFrame + 1);

  // Leaving the cone and coming back is never noticed again.
  hero.transform().SetPosition({0.0f, 0.0f, -3.0f});
  Seconds(0.5f);
  hero.transform().SetPosition({0.0f, 0.0f, 3.0f});
  Seconds(1.0f);
  EXPECT_EQ(recorder->Of(Notification::DieForLOS).size(), 1u);
  EXPECT_EQ(fov.visibleTargets.size(), 1u);
}

}  // namespace
}  // namespace piecestest
