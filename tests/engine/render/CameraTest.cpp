/*
 * Checks the camera's mappings between world, viewport and screen space against hand-computed
 * points and against each other, then the choice of main camera. A test sets the global Screen
 * size, adds a camera to the fixture's scene and compares mapped points within a tolerance.
 * Viewport points run from 0 to 1 across the view and screen points count pixels; both carry the
 * distance ahead of the camera in z. The agreement tests matter most: they tie the inverse
 * mappings, the rays and the drawing matrices to one convention.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace Eng;

namespace {

// The tolerance is absolute and applies to each axis alone, so for screen points it is in pixels
// on x and y but in world units on z.
void ExpectNear(const Vec3& a, const Vec3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct ScreenSize {
  int w, h;
};

class CameraTest : public ::testing::Test {
 protected:
  // Screen's size is static state that outlives a test, so it is saved before the body overwrites
  // it. TearDown puts it back even when an ASSERT has ended the body early.
  void SetUp() override {
    Time::Reset();
    saved_ = {Screen::width, Screen::height};
  }
  void TearDown() override {
    Screen::width = saved_.w;
    Screen::height = saved_.h;
  }
  // The scene owns the camera; the reference is good until its object is destroyed.
  Camera& MakeCamera(const std::string& name = "Camera") {
    return scene_.CreateObject(name).AddComponent<Camera>();
  }
  Scene scene_;
  ScreenSize saved_{};
};

TEST_F(CameraTest, LeftHandedProjectionPutsPlusXRightAndPlusYUp) {
  Screen::width = 1080;
  Screen::height = 1920;
  Camera& cam = MakeCamera();
  // Straight ahead is the middle of the screen, at its distance.
  ExpectNear(cam.WorldToViewportPoint(Vec3(0, 0, 10)), Vec3(0.5f, 0.5f, 10), 1e-5f, "ahead");
  // One unit off the axis is enough to show the sign of each direction. The other coordinate must
  // stay at 0.5, which would fail if the axes were swapped or the view rolled.
  const Vec3 right = cam.WorldToViewportPoint(Vec3(1, 0, 10));
  const Vec3 up = cam.WorldToViewportPoint(Vec3(0, 1, 10));
  EXPECT_GT(right.x, 0.5f);
  EXPECT_NEAR(right.y, 0.5f, 1e-5f);
  EXPECT_GT(up.y, 0.5f);
  // The top edge of the vertical field of view is the top of the viewport.
  const float top = 10.0f * glm::tan(glm::radians(cam.fieldOfView * 0.5f));
  // Half the field of view reaches depth * tan(fov / 2) above the axis: at depth 10, a 60 degree
  // field would give about 5.77.
  EXPECT_NEAR(cam.WorldToViewportPoint(Vec3(0, top, 10)).y, 1.0f, 1e-5f);
  // The right edge follows the screen's aspect.
  EXPECT_NEAR(cam.WorldToViewportPoint(Vec3(top * cam.aspect(), 0, 10)).x, 1.0f, 1e-5f);
  // Behind the camera reads as negative depth.
  EXPECT_LT(cam.WorldToViewportPoint(Vec3(0, 0, -3)).z, 0.0f);
}

// Size 3 makes the view 6 units high, and the aspect of 800 / 400 = 2 makes its half width 3 * 2 =
// 6, so y = 3 and x = 6 both land on the edge at 1. Depths 7 and 50 must not alter that, though z
// still reports them.
TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  Screen::width = 800;
  Screen::height = 400;
  Camera& cam = MakeCamera();
  cam.orthographic = true;
  cam.orthographicSize = 3.0f;
  EXPECT_NEAR(cam.WorldToViewportPoint(Vec3(0, 3, 7)).y, 1.0f, 1e-5f);
  EXPECT_NEAR(cam.WorldToViewportPoint(Vec3(6, 0, 50)).x, 1.0f, 1e-5f);  // aspect 2
  EXPECT_NEAR(cam.WorldToViewportPoint(Vec3(6, 0, 50)).z, 50.0f, 1e-4f);
}

// Screen points, world points and rays must agree in both directions whatever the
// camera's pose, projection and screen shape, or taps land on the wrong tile.
TEST_F(CameraTest, ScreenWorldAndRayAgreeBothWays) {
  struct Case {
    const char* name;
    ScreenSize screen;
    bool ortho;
    // Read as the orthographic size when ortho is set, otherwise as the vertical field of view in
    // degrees.
    float fovOrSize;
    Vec3 position;
    Vec3 euler;
  };
  const Case cases[] = {
      {"portrait perspective, board view", {1080, 1920}, false, 60.0f, {2, 9, -6}, {55, 20, 0}},
      {"landscape perspective, rolled", {1920, 1080}, false, 40.0f, {9, 6, 6}, {25, -120, 15}},
      {"portrait orthographic", {720, 1280}, true, 4.0f, {0, 10, -10}, {45, 0, 0}},
      {"landscape orthographic, turned", {1600, 900}, true, 7.5f, {5, 3, 5}, {20, 210, -10}},
  };
  // Apart from the centre, these points are lopsided on purpose: a flipped or swapped axis would
  // move them to a different pixel.
  const Vec2 screenFractions[] = {{0.5f, 0.5f}, {0.1f, 0.9f}, {0.95f, 0.05f}, {0.3f, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::width = c.screen.w;
    Screen::height = c.screen.h;
    Camera& cam = MakeCamera();
    cam.orthographic = c.ortho;
    if (c.ortho) cam.orthographicSize = c.fovOrSize;
    else cam.fieldOfView = c.fovOrSize;
    cam.transform().SetPosition(c.position);
    cam.transform().SetEulerAngles(c.euler);

    for (const Vec2& f : screenFractions) {
      // The third component is the depth to unproject to. In the portrait case the fraction (0.1,
      // 0.9) becomes pixel (108, 1728) at 12 units ahead.
      const Vec3 screen(f.x * c.screen.w, f.y * c.screen.h, 12.0f);
      const Vec3 world = cam.ScreenToWorldPoint(screen);
      ExpectNear(cam.WorldToScreenPoint(world), screen, 2e-3f, "screen -> world -> screen");

      // The ray through that pixel passes through the world point at that depth.
      const Ray ray = cam.ScreenPointToRay(Vec2(screen));
      // Unit length is what lets the dot product below be read as a distance along the ray.
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      const Vec3 toPoint = world - ray.origin;
      // This gives the point of the ray nearest to the world point. If the ray missed, the
      // comparison of the two would show the sideways gap.
      const float along = glm::dot(toPoint, ray.direction);
      EXPECT_GT(along, 0.0f);
      ExpectNear(ray.GetPoint(along), world, 2e-3f, "ray through the pixel");
      // Every point on the ray maps back to the same pixel.
      const Vec3 back = cam.WorldToScreenPoint(ray.GetPoint(along * 2.5f));
      EXPECT_NEAR(back.x, screen.x, 0.05f);
      EXPECT_NEAR(back.y, screen.y, 0.05f);
      // The ray starts on the near plane.
      EXPECT_NEAR(cam.WorldToViewportPoint(ray.origin).z, cam.nearClipPlane, 1e-4f);
    }

    const Vec3 worldPoints[] = {{0, 0, 0}, {1.5f, -0.5f, 2.0f}, {-4, 1, 3}};
    for (const Vec3& w : worldPoints) {
      const Vec3 s = cam.WorldToScreenPoint(w);
      // A point behind the camera has no meaningful pixel, so the test stops here rather than
      // judge a round trip through one.
      ASSERT_GT(s.z, 0.0f) << "fixture points must be in front of the camera";
      ExpectNear(cam.ScreenToWorldPoint(s), w, 2e-3f, "world -> screen -> world");
    }
    // Removes this case's camera before the next is made, so no pose or projection carries over;
    // cam dangles from here on.
    scene_.DestroyImmediate(cam.gameObject());
  }
}

// The renderer draws with projectionMatrix * worldToCameraMatrix; picking uses the viewport
// maths. They must put a point on the same pixel.
TEST_F(CameraTest, MatricesAgreeWithViewportMapping) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Screen::width = 900;
    Screen::height = 1600;
    Camera& cam = MakeCamera();
    cam.orthographic = ortho;
    cam.transform().SetPosition(Vec3(1, 8, -5));
    cam.transform().SetEulerAngles(Vec3(50, 10, 0));
    const Vec3 w(0.5f, 0.0f, 1.0f);
    const Vec4 clip = cam.viewProjection() * Vec4(w, 1.0f);
    // Dividing by w gives coordinates from -1 to 1, and * 0.5 + 0.5 moves them to the viewport's 0
    // to 1: an x of 0.2 becomes 0.6.
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 v = cam.WorldToViewportPoint(w);
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
    // Strictly inside -1 to 1 means the point lies between the near and far planes in the OpenGL
    // depth range.
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    // The view matrix is the inverse of the camera's placement.
    const Mat4 id = cam.worldToCameraMatrix() * cam.cameraToWorldMatrix();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(id[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    scene_.DestroyImmediate(cam.gameObject());
  }
}

TEST_F(CameraTest, ScaledParentDoesNotStretchTheView) {
  SceneObject& parent = scene_.CreateObject("Rig");
  parent.transform().SetLocalScale(Vec3(3, 0.5f, 2));
  Camera& cam = scene_.CreateObject("Cam", &parent.transform()).AddComponent<Camera>();
  cam.transform().SetLocalPosition(Vec3(0, 1, 0));
  // The rig's y scale of 0.5 puts the camera at height 0.5, level with this point. If the scale
  // leaked into the view matrix as well, the z scale of 2 would turn the depth of 10 into 5.
  const Vec3 v = cam.WorldToViewportPoint(Vec3(0, 0.5f, 10));
  EXPECT_NEAR(v.x, 0.5f, 1e-5f);
  EXPECT_NEAR(v.y, 0.5f, 1e-5f);
  EXPECT_NEAR(v.z, 10.0f, 1e-4f);
}

TEST_F(CameraTest, MainPrefersActiveTaggedCameraThenFirstActive) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = MakeCamera("First");
  Camera& tagged = MakeCamera("Tagged");
  // The tagged camera was created second, so creation order alone would give the wrong answer.
  tagged.gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), &tagged);

  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &first);

  tagged.gameObject().SetActive(true);
  // The object is active again but the component is off, which must disqualify the camera just as
  // an inactive object does.
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);

  // The tagged camera is still disabled here, so no candidate is left and the answer is null.
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// A plain width / height would be 0 / 0, a NaN that spreads into the projected coordinates. The
// test asks for finite numbers, not for particular ones.
TEST_F(CameraTest, ZeroSizedWindowKeepsMathsFinite) {
  Screen::width = 0;
  Screen::height = 0;
  Camera& cam = MakeCamera();
  const Vec3 v = cam.WorldToScreenPoint(Vec3(1, 2, 5));
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  const Ray r = cam.ScreenPointToRay(Vec2(0, 0));
  EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.y));
}

}  // namespace
