/*
 * Feeds touches, wheel steps and keys to the input service and checks how the free camera pans and
 * zooms, and how the keyboard zoom changes an orthographic size. Each test feeds input first and
 * then steps a frame so the components can read it, before looking at the position, field of view
 * or size. Several expected values come from a change large enough to hit a limit, so they check
 * the clamping and not the speed.
 */
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraHandler.h"
#include "game/camera/CameraZoom.h"
#include "game/ui/ScreenTestFixture.h"

namespace screenstest {
namespace {

using Vantrel::Scripts::Elements::CameraHandler;
using Vantrel::Scripts::Elements::CameraZoom;

class FreeCameraTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    input = &scene->Service<Eng::Input>();
    Eng::SceneObject& ground = scene->CreateObject("Ground");
    auto& box = ground.AddComponent<Eng::BoxCollider>();
    box.size = {10, 1, 6};  // x in -5..5, z in -3..3
    scene->BeginBatch();
    Eng::SceneObject& o = scene->CreateObject("FreeCamera");
    camera = &o.AddComponent<Eng::Camera>();
    camera->fieldOfView = 60.0f;
    handler = &o.AddComponent<CameraHandler>();
    handler->collider = &box;
    scene->EndBatch();
    Frames(1);
  }
  Eng::Vec3 Pos() const { return handler->transform().position(); }

  Eng::Input* input = nullptr;
  Eng::Camera* camera = nullptr;
  CameraHandler* handler = nullptr;
};

TEST_F(FreeCameraTest, DraggingMovesAgainstTheFingerAndStopsAtTheBounds) {
  input->FeedPointerDown(1, {500, 800}, false);
  Frames(1);
  // 108 of 1080 pixels moves the camera 2 units, so a full width is worth 20. The next move asks
  // for almost 9 units more and is stopped at x = -5.
  input->FeedPointerMove(1, {500 + 108, 800});  // a tenth of the width to the right
  Frames(1);
  EXPECT_NEAR(Pos().x, -2.0f, 1e-3f);
  EXPECT_NEAR(Pos().z, 0.0f, 1e-3f);
  input->FeedPointerMove(1, {1080, 800 - 1920});  // far right and down
  Frames(1);
  EXPECT_NEAR(Pos().x, -5.0f, 1e-3f);
  EXPECT_NEAR(Pos().z, 3.0f, 1e-3f);
  input->FeedPointerUp(1, {1080, -1120});
  Frames(1);
}

TEST_F(FreeCameraTest, ASecondFingerAloneDoesNotPan) {
  // Set before the press and again after its frame, so the id does not match finger 1 when it
  // moves. A pan would have shifted x by about 3.7.
  handler->panFingerId = 7;
  input->FeedPointerDown(1, {500, 800}, false);
  Frames(1);
  handler->panFingerId = 7;  // as if another finger had begun the pan
  input->FeedPointerMove(1, {700, 800});
  Frames(1);
  EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
}

TEST_F(FreeCameraTest, APinchZoomsFromItsSecondFrameAndStaysWithinFortyToSeventy) {
  input->FeedPointerDown(1, {400, 900}, false);
  input->FeedPointerDown(2, {600, 900}, false);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);  // the first frame only records
  input->FeedPointerMove(1, {350, 900});
  input->FeedPointerMove(2, {650, 900});  // 100 px wider: 10 degrees narrower
  Frames(1);
  EXPECT_NEAR(camera->fieldOfView, 50.0f, 1e-3f);
  input->FeedPointerMove(1, {0, 900});
  input->FeedPointerMove(2, {1080, 900});
  Frames(1);
  // The spread grows from 300 to 1080 pixels, which at a tenth of a degree per pixel would take 50
  // far below 40. Closing to 2 pixels then overshoots 70 the same way.
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
  input->FeedPointerMove(1, {539, 900});
  input->FeedPointerMove(2, {541, 900});
  Frames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70.0f);
}

TEST_F(FreeCameraTest, ANewPinchAfterAllFingersLiftStartsByOnlyRecording) {
  input->FeedPointerDown(1, {400, 900}, false);
  input->FeedPointerDown(2, {600, 900}, false);
  Frames(2);
  input->FeedPointerUp(1, {400, 900});
  input->FeedPointerUp(2, {600, 900});
  Frames(2);
  // Fingers come down again far wider apart: that spread is not a pinch movement.
  input->FeedPointerDown(3, {100, 900}, false);
  input->FeedPointerDown(4, {900, 900}, false);
  Frames(1);
  // Measured against the old 200-pixel spread, 800 would narrow the view by 60 degrees and end at
  // the limit of 40.
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
  input->FeedPointerMove(3, {150, 900});
  input->FeedPointerMove(4, {850, 900});  // 100 px narrower: 10 degrees wider
  Frames(1);
  EXPECT_NEAR(camera->fieldOfView, 70.0f, 1e-3f);
}

TEST_F(FreeCameraTest, TheWheelZoomsAndAZeroAmountChangesNothing) {
  struct Case {
    float start, wheel, expected;
  };
  // A wheel step is worth 6 degrees: 60 - 6 = 54, 60 + 12 is held to 70 and 42 - 6 to 40. The last
  // case starts outside the range and stays at 75, so the limits apply only when the wheel turns.
  for (const Case c : {Case{60, 1, 54}, Case{60, -2, 70}, Case{42, 1, 40}, Case{65.5f, 0, 65.5f}, Case{75, 0, 75}}) {
    camera->fieldOfView = c.start;
    input->FeedWheel(c.wheel);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, c.expected) << c.start << " " << c.wheel;
  }
}

TEST_F(FreeCameraTest, TheKeyboardZoomKeepsAnOrthographicSizeAboveOneTenth) {
  Eng::SceneObject& o = scene->CreateObject("OrthoCamera");
  auto& ortho = o.AddComponent<Eng::Camera>();
  ortho.orthographic = true;
  ortho.orthographicSize = 0.6f;
  auto& zoom = o.AddComponent<CameraZoom>();
  zoom.camera = &ortho;
  Frames(1);
  input->FeedKey("d", true);
  Frames(1);
  EXPECT_FLOAT_EQ(ortho.orthographicSize, 0.6f);  // off until allowed
  zoom.AllowZoom();
  // One step of 0.5 already reaches 0.1, and the other frames with the key held must not go lower.
  // A single step back gives 0.6 again.
  Frames(3);
  EXPECT_FLOAT_EQ(ortho.orthographicSize, 0.1f);
  input->FeedKey("d", false);
  input->FeedKey("a", true);
  Frames(1);
  EXPECT_FLOAT_EQ(ortho.orthographicSize, 0.6f);
}

}  // namespace
}  // namespace screenstest
