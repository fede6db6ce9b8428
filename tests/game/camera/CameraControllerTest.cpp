/*
 * Drives the camera controller, its shake and its zoom, and checks where the camera, the rig and
 * the blended offset end up. The fixture builds the rig, the camera and two marker objects by hand
 * and stores the rig and camera in the shared game data before the controller is added. Tests then
 * send a notification or call a component directly, let time run with Frames or Seconds, and
 * compare the result within a tolerance. Many checks come in pairs, one just before and one just
 * after the moment a change is due.
 */
#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "game/board/LevelElement.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraShake.h"
#include "game/camera/CameraZoom.h"
#include "game/ui/ScreenTestFixture.h"

namespace screenstest {
namespace {

using N = Notification;
using Vantrel::Scripts::ControllerRelated::CameraController;
using Vantrel::Scripts::Elements::CameraShake;
using Vantrel::Scripts::Elements::CameraZoom;
using Vantrel::Scripts::Elements::LevelElement;

// Compares by the distance between two points, so small rounding from stepped motion passes while
// a real offset on one axis fails.
MATCHER_P(Near, v, "") { return glm::distance(arg, v) < 1e-3f; }

class CameraTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The objects and the references between camera, zoom, rig and controller are all set before
    // EndBatch closes the batch.
    scene->BeginBatch();
    rig = &scene->CreateObject("CameraRig");
    cameraObject = &scene->CreateObject("LevelCamera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 10, -8});
    cameraObject->transform().SetEulerAngles({50, 0, 0});
    camera = &cameraObject->AddComponent<Eng::Camera>();
    camera->fieldOfView = 55.0f;
    shake = &cameraObject->AddComponent<CameraShake>();
    zoom = &cameraObject->AddComponent<CameraZoom>();
    zoom->camera = camera;
    zoomOut = &scene->CreateObject("ZoomOut");
    // Differs from the camera's own start at (0, 10, -8), so a test that finds the camera here
    // knows it was moved.
    zoomOut->transform().SetPosition({0, 14, -12});
    zoom->zoomOutPos = zoomOut;
    introTarget = &scene->CreateObject("DefaultCamPos");
    gameData->cameraTransform = cameraObject;
    gameData->cameraParent = rig;
    cam = &AddController<CameraController>("Camera");
    cam->cameraZoom = zoom;
    cam->defaulCamPos = introTarget;
    // StartMove blends the offset towards zoomIn and StopMove towards zoomOut. Opposite signs show
    // which of the two a blend is heading for.
    cam->zoomIn = {0, 0, 2};
    cam->zoomOut = {0, 0, -1};
    Listen();
    scene->EndBatch();
  }
  // A level whose camera anchor stands at `anchor`.
  LevelElement& MakeLevel(const Eng::Vec3& anchor) {
    Eng::SceneObject& root = scene->CreateObject("Level");
    LevelElement& level = root.AddComponent<LevelElement>();
    Eng::SceneObject& a = scene->CreateObject("LevelCam", &root.transform());
    a.transform().SetPosition(anchor);
    level.levelDefaulCamPos = &a;
    // Tests call this before StageSetComplete, so the level is already current when the intro is
    // asked for.
    gameData->currentLevelElement = &level;
    return level;
  }

  Eng::SceneObject* rig = nullptr;
  Eng::SceneObject* cameraObject = nullptr;
  Eng::Camera* camera = nullptr;
  CameraShake* shake = nullptr;
  CameraZoom* zoom = nullptr;
  Eng::SceneObject* zoomOut = nullptr;
  Eng::SceneObject* introTarget = nullptr;
  CameraController* cam = nullptr;
};

TEST_F(CameraTest, TheIntroWaitsForTheSplashThenPausesHalfASecond) {
  MakeLevel({3, 9, -4});
  Send(N::StageSetComplete);
  EXPECT_EQ(cameraObject->transform().parent(), &rig->transform());
  EXPECT_THAT(cameraObject->transform().position(), Near(zoomOut->transform().position()));
  Seconds(2.0f);
  // Two seconds is four times the intro's pause, so a count of zero means the splash flag holds
  // the intro back, not that it is merely late.
  EXPECT_EQ(Count(N::LevelStartCamComplete), 0);
  gameData->splashLoadComplete = true;
  // Taken before the first frame that can see the flag, so the measured wait may include a frame
  // or so on top of the half second. The loop below gives up after 2 seconds, which turns a
  // missing notification into a failed assertion instead of an endless run.
  const double marked = Eng::Time::time;
  Frames(1);
  while (Count(N::LevelStartCamComplete) == 0 && Eng::Time::time < marked + 2.0) Frames(1);
  ASSERT_EQ(Count(N::LevelStartCamComplete), 1);
  EXPECT_NEAR(First(N::LevelStartCamComplete)->time - marked, 0.5, 0.05);
  EXPECT_THAT(introTarget->transform().position(), Near(Eng::Vec3(3, 9, -4)));
  Seconds(1.1f);  // the glide
  EXPECT_THAT(cameraObject->transform().position(), Near(Eng::Vec3(3, 9, -4)));
}

TEST_F(CameraTest, AResetDuringTheIntrosPauseWithdrawsIt) {
  MakeLevel({3, 9, -4});
  gameData->splashLoadComplete = true;
  Send(N::StageSetComplete);
  Seconds(0.2f);  // the intro is in its half-second pause
  Send(N::ResetStageData);
  // The pause would have run out 0.3 s into this wait, so a pause that survived the reset would
  // show up in the count.
  Seconds(1.0f);
  EXPECT_EQ(Count(N::LevelStartCamComplete), 0);
  EXPECT_THAT(cameraObject->transform().position(), Near(zoomOut->transform().position()));
}

TEST_F(CameraTest, TheBlendFactorIsTheElapsedTimeAndAStopRestartsFromWhereItGot) {
  cam->runScript = true;
  Send(N::StartMove);  // towards (0, 0, 2)
  Seconds(0.4f);
  const float reached = cam->Offset.z;
  // The target is 2 and 0.4 s have passed, so the offset is 2 * 0.4 = 0.8.
  EXPECT_NEAR(reached, 0.8f, 0.06f);
  Send(N::StopMove);  // towards (0, 0, -1) from where it is, a full second again
  Seconds(0.5f);
  // From 0.8 the way to -1 is -1.8, and half of it gives about -0.1. A blend that started again
  // from zero would be at -0.5.
  EXPECT_NEAR(cam->Offset.z, reached + (-1.0f - reached) * 0.5f, 0.08f);
  Seconds(0.45f);
  // At 0.95 s the offset is near -0.91; the next 0.1 s carries it past the full second, where it
  // must equal the target exactly.
  EXPECT_GT(cam->Offset.z, -1.0f);
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(cam->Offset.z, -1.0f);
  EXPECT_FALSE(cam->IsBlending());
}

TEST_F(CameraTest, TheBlendFactorIsClampedForLongerBlends) {
  cam->runScript = true;
  cam->SmoothMove({0, 0, 4}, 3.0f);
  Seconds(2.0f);
  // Past one second the factor stays 1, so the offset already sits on the target.
  EXPECT_FLOAT_EQ(cam->Offset.z, 4.0f);
  // The blend still counts as running because its length is 3 seconds and only 2 have passed, even
  // though the offset no longer changes.
  EXPECT_TRUE(cam->IsBlending());
}

TEST_F(CameraTest, TheBlendStandsStillWhileTheFollowIsOff) {
  cam->runScript = false;
  bool done = false;
  cam->SmoothMove({0, 0, 2}, 1.0f, [&] { done = true; });
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(cam->Offset.z, 0.0f);
  EXPECT_FALSE(done);
  cam->runScript = true;
  Seconds(0.5f);
  // The two seconds with the follow off do not count: half a second after it comes on, the offset
  // is 2 * 0.5 = 1. The callback is due after a full second of following, so it has run by 1.1 s.
  EXPECT_NEAR(cam->Offset.z, 1.0f, 0.06f);
  Seconds(0.6f);
  EXPECT_TRUE(done);
}

// One shake request and how long it should last. With payload false the notification carries no
// parameter at all. A single 0.9 would last 3 seconds if it were used, so the expected 1.0 shows
// that a lone number is ignored; 0.6 with a magnitude gives 0.6 / 0.3 = 2.
struct ShakeCase {
  std::vector<float> floats;
  bool payload;
  float expectedLength;  // duration / 0.3
};

TEST_F(CameraTest, ShakeUsesTheDefaultsUnlessBothNumbersAreGivenAndLastsDurationOverThreeTenths) {
  const std::vector<ShakeCase> cases = {
      {{}, false, 1.0f},
      {{0.9f}, true, 1.0f},
      {{0.6f, 0.05f}, true, 2.0f},
  };
  for (const ShakeCase& c : cases) {
    cam->runScript = true;
    const Eng::Vec3 rest = cameraObject->transform().localPosition();
    NotificationParam p(Mode::floatData);
    *p.floatData = c.floats;
    Send(N::ShakeCamera, c.payload ? &p : nullptr);
    EXPECT_FALSE(cam->runScript);
    Seconds(0.45f);
    EXPECT_FALSE(cam->runScript);
    Seconds(0.1f);
    EXPECT_TRUE(cam->runScript) << "follow comes back 0.5 s after the request";
    // 0.55 s have already gone by, so this stops 0.05 s before the expected end, and the 0.1 s
    // after it lands 0.05 s past it.
    Seconds(c.expectedLength - 0.55f - 0.05f);
    EXPECT_TRUE(shake->IsShaking()) << c.floats.size();
    Seconds(0.1f);
    EXPECT_FALSE(shake->IsShaking()) << c.floats.size();
    EXPECT_THAT(cameraObject->transform().localPosition(), Near(rest));
  }
}

TEST_F(CameraTest, AShakeStaysWithinItsMagnitudeAndAReplacedShakeKeepsTheRestPoint) {
  const Eng::Vec3 rest = cameraObject->transform().localPosition();
  shake->ShakeCamera(0.3f, 0.2f);
  float widest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    widest = std::max(widest, glm::distance(cameraObject->transform().localPosition(), rest));
  }
  // Without this lower bound, a shake that never moved the camera would pass the limit below.
  EXPECT_GT(widest, 0.0f);
  EXPECT_LE(widest, 0.2f + 1e-4f);
  shake->ShakeCamera(0.3f, 0.2f);  // mid-shake
  // The second shake starts while the camera may be displaced. Taking that position as the rest
  // point would leave the camera up to 0.2 off when it settles.
  EXPECT_THAT(shake->originalPos, Near(rest));
  Seconds(1.1f);
  EXPECT_THAT(cameraObject->transform().localPosition(), Near(rest));
}

TEST_F(CameraTest, AShakeFollowsItsRestPointWhenTheFramingMovesIt) {
  const Eng::Vec3 rest = cameraObject->transform().localPosition();
  shake->ShakeCamera(0.3f, 0.2f);
  Eng::Vec3 moved = rest;
  for (int i = 0; i < 30; ++i) {
    // Over 30 passes the rest point travels 1.5 along x and -0.6 along z, far beyond the 0.2
    // magnitude, so a shake around the old point would fail.
    moved += Eng::Vec3(0.05f, 0.0f, -0.02f);
    Frames(1);
    shake->MoveRest(moved);
    EXPECT_LE(glm::distance(cameraObject->transform().localPosition(), moved), 0.2f + 1e-4f) << i;
  }
  Seconds(1.1f);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_THAT(cameraObject->transform().localPosition(), Near(moved)) << "it ends on the moved rest point";
  shake->MoveRest(rest);  // no shake running: straight there
  EXPECT_THAT(cameraObject->transform().localPosition(), Near(rest));
}

TEST_F(CameraTest, AShakeOfNoDurationEndsAtOnce) {
  const Eng::Vec3 rest = cameraObject->transform().localPosition();
  // The large magnitude makes any displacement obvious, and no frame is stepped before the checks,
  // so the end has to come within the call.
  shake->ShakeCamera(0.0f, 5.0f);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_THAT(cameraObject->transform().localPosition(), Near(rest));
}

TEST_F(CameraTest, RotateTurnsTheRigTheShortWayInTheGivenOrDefaultTime) {
  Send(N::RotateCamera);  // no payload: nothing
  Send(N::RotateCamera, nullptr);
  Seconds(0.6f);
  EXPECT_LT(Eng::Math::Angle(rig->transform().rotation(), Eng::Math::Identity()), 0.01f);

  struct Case {
    bool withFloat;
    float duration;
  };
  // The first case sends no duration and expects the default of 0.5 s; the second sends 1.2 s.
  // Each starts from an unturned rig and is checked 0.1 s before the end and 0.05 s after it.
  for (const Case c : {Case{false, 0.5f}, Case{true, 1.2f}}) {
    rig->transform().SetRotation(Eng::Math::Identity());
    NotificationParam p(c.withFloat ? Mode::vector3Data | Mode::floatData : Mode::vector3Data);
    p.vector3Data->push_back({0, 270, 0});
    if (c.withFloat) p.floatData->push_back(c.duration);
    Send(N::RotateCamera, &p);
    Seconds(c.duration - 0.1f);
    EXPECT_GT(Eng::Math::Angle(rig->transform().rotation(), Eng::Math::Euler(0, 270, 0)), 0.05f);
    // The short way to 270 is -90: never more than 90 degrees away from the start.
    EXPECT_LT(Eng::Math::Angle(rig->transform().rotation(), Eng::Math::Identity()), 90.5f);
    Seconds(0.15f);
    EXPECT_LT(Eng::Math::Angle(rig->transform().rotation(), Eng::Math::Euler(0, 270, 0)), 0.05f);
  }
}

TEST_F(CameraTest, AfterTheWinTheRigNoLongerFollows) {
  Eng::SceneObject& walker = scene->CreateObject("Walker");
  cam->playertransform = &walker;
  cam->runScript = true;
  walker.transform().SetPosition({1, 0, 1});
  Frames(1);
  EXPECT_THAT(rig->transform().position(), Near(Eng::Vec3(1, 0, 1)));
  Send(N::TargetComplete);
  // The walker moves on after the win, so a rig that still followed would leave (1, 0, 1).
  walker.transform().SetPosition({5, 0, 9});
  Frames(2);
  EXPECT_THAT(rig->transform().position(), Near(Eng::Vec3(1, 0, 1)));
  EXPECT_THAT(cam->Offset, Near(Eng::Vec3(0.0f)));
}

TEST_F(CameraTest, ResetPutsTheCameraBackAsItWasAtStartUp) {
  const Eng::Quat startRotation = cameraObject->transform().rotation();
  MakeLevel({3, 9, -4});
  Send(N::StageSetComplete);
  // The rig, the field of view and the follow flag are disturbed first, so the checks after the
  // reset cannot pass on untouched values. The camera is a child of the rig by now, so turning the
  // rig turns the camera too.
  rig->transform().SetPosition({4, 0, 4});
  rig->transform().SetEulerAngles({0, 90, 0});
  camera->fieldOfView = 70.0f;
  cam->runScript = true;
  Send(N::ResetStageData);
  EXPECT_EQ(cameraObject->transform().parent(), nullptr);
  EXPECT_THAT(cameraObject->transform().position(), Near(zoomOut->transform().position()));
  EXPECT_LT(Eng::Math::Angle(cameraObject->transform().rotation(), startRotation), 0.01f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 55.0f);
  EXPECT_THAT(rig->transform().position(), Near(Eng::Vec3(0.0f)));
  EXPECT_FALSE(cam->runScript);
  EXPECT_FALSE(cam->playertransform);
}

}  // namespace
}  // namespace screenstest
