// The framing arithmetic checked against the engine's own projection: a camera put where the
// framing says shows every point inside the asked-for part of the viewport, and no nearer
// camera would.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraFraming.h"

namespace {

using Vantrel::Scripts::Elements::CameraFraming;

struct Shape {
  const char* name;
  int width, height;
};
const Shape kShapes[] = {{"9:21", 1080, 2520}, {"9:19.5", 1080, 2340}, {"9:16", 1080, 1920},
                         {"3:4", 1536, 2048},  {"landscape", 1920, 1080}};

struct View {
  Eng::Vec3 euler;
  float fieldOfView;
};
const View kViews[] = {{{52, 0, 0}, 56}, {{60, 90, 0}, 56}, {{35, -140, 0}, 45}, {{89, 0, 0}, 70}};

// A board: the corners of a w x h grid of tiles with heights, somewhere off the origin.
std::vector<Eng::Vec3> Board(int w, int h, const Eng::Vec3& at) {
  std::vector<Eng::Vec3> points;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const float top = 0.5f * static_cast<float>((x * 7 + y * 3) % 3);
      for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) points.push_back(at + Eng::Vec3(x * 1.1f + dx, top, y * 1.1f + dz));
    }
  return points;
}

class CameraFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    saved_ = {"saved", Eng::Screen::width, Eng::Screen::height};
    camera_ = &scene_.CreateObject("Camera").AddComponent<Eng::Camera>();
  }
  void TearDown() override {
    Eng::Screen::width = saved_.width;
    Eng::Screen::height = saved_.height;
  }
  CameraFraming Framing(const Shape& s, const View& v) {
    Eng::Screen::width = s.width;
    Eng::Screen::height = s.height;
    camera_->fieldOfView = v.fieldOfView;
    camera_->transform().SetEulerAngles(v.euler);
    CameraFraming f;
    f.rotation = camera_->transform().rotation();
    f.fieldOfView = v.fieldOfView;
    f.aspect = camera_->aspect();
    return f;
  }
  // The viewport rectangle the points cover from `position`, and whether all are in front.
  struct Spread {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    bool inFront = true;
  };
  Spread Project(const std::vector<Eng::Vec3>& points, const Eng::Vec3& position) {
    camera_->transform().SetPosition(position);
    Spread s;
    for (const Eng::Vec3& p : points) {
      const Eng::Vec3 v = camera_->WorldToViewportPoint(p);
      s.inFront = s.inFront && v.z > 0.0f;
      s.left = std::min(s.left, v.x);
      s.right = std::max(s.right, v.x);
      s.bottom = std::min(s.bottom, v.y);
      s.top = std::max(s.top, v.y);
    }
    return s;
  }
  static void ExpectInside(const Spread& s, const CameraFraming& f, const std::string& what) {
    constexpr float eps = 1e-4f;
    EXPECT_TRUE(s.inFront) << what;
    EXPECT_GE(s.left, f.left - eps) << what;
    EXPECT_LE(s.right, f.right + eps) << what;
    EXPECT_GE(s.bottom, f.bottom - eps) << what;
    EXPECT_LE(s.top, f.top + eps) << what;
  }

  Eng::Scene scene_;
  Eng::Camera* camera_ = nullptr;
  Shape saved_{};
};

TEST_F(CameraFramingTest, TheFitShowsEveryPointInsideTheAreaAndTouchesTwoOppositeEdges) {
  const std::vector<std::vector<Eng::Vec3>> boards = {Board(5, 4, {0, 0, 0}), Board(14, 14, {-3, 0, 2}),
                                                      Board(12, 2, {4, -1, -6}), Board(1, 1, {0, 0, 0})};
  for (const Shape& shape : kShapes)
    for (const View& view : kViews)
      for (const auto& board : boards) {
        CameraFraming f = Framing(shape, view);
        const std::string what = std::string(shape.name) + " pitch " + std::to_string(view.euler.x) + " yaw " +
                                 std::to_string(view.euler.y) + " tiles " + std::to_string(board.size() / 4);
        const Spread s = Project(board, f.Fit(board));
        ExpectInside(s, f, what);
        // Tight: one direction fills the area from edge to edge, the other is centred.
        constexpr float eps = 2e-3f;
        const bool fillsAcross = std::abs(s.left - f.left) < eps && std::abs(s.right - f.right) < eps;
        const bool fillsUp = std::abs(s.bottom - f.bottom) < eps && std::abs(s.top - f.top) < eps;
        EXPECT_TRUE(fillsAcross || fillsUp) << what;
        // The room to spare is nil along the filled direction and never negative.
        const Eng::Vec2 room = f.Room(board);
        EXPECT_NEAR(std::min(room.x, room.y), 0.0f, 1e-4f) << what;
        if (fillsAcross && !fillsUp) {
          EXPECT_GT(room.y, 0.0f) << what;
        }
        if (fillsUp && !fillsAcross) {
          EXPECT_GT(room.x, 0.0f) << what;
        }
        if (!fillsAcross) {
          EXPECT_NEAR(s.left - f.left, f.right - s.right, eps) << what;
        }
        if (!fillsUp) {
          EXPECT_NEAR(s.bottom - f.bottom, f.top - s.top, eps) << what;
        }
      }
}

TEST_F(CameraFramingTest, AroundAnyFocusTheDistanceShowsEveryPointAndIsTheLeastThatDoes) {
  const std::vector<Eng::Vec3> board = Board(9, 7, {0, 0, 0});
  Eng::Random::Seed(7);
  for (const Shape& shape : kShapes)
    for (const View& view : kViews)
      for (int i = 0; i < 6; ++i) {
        CameraFraming f = Framing(shape, view);
        f.top = 0.8f;  // an uneven area, as under a heads-up bar
        const Eng::Vec3 focus(Eng::Random::Range(-2.0f, 12.0f), Eng::Random::Range(0.0f, 1.0f),
                              Eng::Random::Range(-2.0f, 9.0f));
        const std::string what = std::string(shape.name) + " yaw " + std::to_string(view.euler.y) + " focus " +
                                 std::to_string(focus.x) + "," + std::to_string(focus.z);
        const float d = f.DistanceAround(board, focus);
        ExpectInside(Project(board, focus - f.Forward() * d), f, what);
        // The focus stays where the camera looks.
        const Eng::Vec3 centre = camera_->WorldToViewportPoint(focus);
        EXPECT_NEAR(centre.x, 0.5f, 1e-3f) << what;
        EXPECT_NEAR(centre.y, 0.5f, 1e-3f) << what;
        // A little nearer, some point would be outside.
        const Spread nearer = Project(board, focus - f.Forward() * (d * 0.98f));
        EXPECT_TRUE(nearer.left < f.left || nearer.right > f.right || nearer.bottom < f.bottom ||
                    nearer.top > f.top)
            << what;
        // Farther back, everything still shows: the intro glides in from there.
        ExpectInside(Project(board, focus - f.Forward() * (d * 1.5f)), f, what);
      }
}

TEST_F(CameraFramingTest, NeverNearerThanAskedEvenForASinglePoint) {
  CameraFraming f = Framing(kShapes[0], kViews[0]);
  const Eng::Vec3 p(2, 0, 3);
  EXPECT_FLOAT_EQ(f.DistanceAround({p}, p, 4.0f), 4.0f);
  // A point far behind the focus pushes the camera back past it.
  const Eng::Vec3 behind = p - f.Forward() * 10.0f;
  EXPECT_GE(f.DistanceAround({p, behind}, p, 1.0f), 11.0f - 1e-4f);
}

}  // namespace
