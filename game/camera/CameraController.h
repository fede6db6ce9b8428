#pragma once
// The level camera's rig. While a level is on the board the level camera hangs under the
// rig: moving the rig carries it, turning the rig turns the view. The controller plays the
// intro glide once the splash is gone, follows the character once play starts (blending the
// follow offset while it walks), and answers shake and turn requests.
//
// Where the camera stands is computed every frame, never hand-placed: the level's camera
// anchor gives the slant of the view (its angle below the horizon, from the anchor towards the
// level's centre) and the side it prefers; of that side and the two quarter turns round the
// board, the camera takes the one that shows the farthest tile largest in this window (so a
// long board runs up a tall screen and across a wide one), unless the level fixes its side.
// It looks at a point between the board's own centre and the rig, and stands back just far
// enough for every tile, block, the boat and the character to show inside the safe part of
// the window. A window that changes shape is refitted on the next frame, and turned to the
// side that suits its new shape.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/camera/CameraFraming.h"
#include "game/camera/ViewGesture.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::Elements {
class CameraZoom;
class LevelElement;
}

namespace Vantrel::Scripts::ControllerRelated {

class CameraController : public Controller {
 public:
  CameraController() { type = ControllerType::CameraController; }

  // The rig: GameData.cameraParent when the scene gives one, else this object.
  Eng::Ref<Eng::SceneObject> rig;
  Eng::Ref<Eng::SceneObject> playertransform;
  bool runScript = false;
  Eng::Ref<Eng::SceneObject> defaulCamPos;
  Eng::Vec3 levelStartRotation{0.0f};
  Eng::Ref<Eng::Camera> _camera;
  Eng::Ref<Elements::CameraZoom> cameraZoom;
  float originalFOV = 60.0f;
  Eng::Vec3 Offset{0.0f};
  Eng::Vec3 zoomIn{0.0f};
  Eng::Vec3 zoomOut{0.0f};
  // The safe area of the viewport and the framing's arithmetic.
  Elements::CameraFraming framing;
  // How far the view's centre leans from the board's centre towards the rig (0: the board
  // stays still on screen, 1: the rig is in the middle).
  float followWeight = 0.15f;
  // followWeight, or none with reduced motion: the board then holds still on screen.
  float FollowWeight() const;
  // The intro starts this fraction of the framed distance farther back.
  float introDistance = 0.45f;
  // How quickly the view settles after the board, the window or the direction changed (1/s).
  float settleRate = 5.0f;
  // Another side is taken over the anchor's only when its farthest tile shows this much larger,
  // so near-square boards keep the view their designer drew them for.
  float headingGain = 1.05f;

  void Awake() override;
  void LateUpdate() override;
  void OnNotificationReceived(Notification notification, NotificationParam* param) override;

  void SmoothMove(const Eng::Vec3& targetOffset, float duration, std::function<void()> OnComplete = {});
  void LevelStartAnimation();
  bool IsBlending() const { return smoothMoveCo_.IsRunning(); }
  // Whether the camera is placed by the framing every frame (from a level's start to its win
  // or reset).
  bool IsFraming() const { return framing_; }
  // The world points the framing keeps in view on the current level.
  const std::vector<Eng::Vec3>& FramedPoints() const { return points_; }
  // The view's rotation inside the rig that the camera settles to (the anchor's slant, the
  // chosen side).
  const Eng::Quat& ChosenView() const { return view_; }

 private:
  Eng::Routine InitCo();
  // The character, the guards and the water line of the level on the board.
  void Watch(Elements::LevelElement& level);
  // The level was built afresh in play (an undo): the camera follows its character from the
  // level's own heading, as at the start of play; the moves caught up turn it as they did.
  void Resume();
  Eng::Routine SmoothMoveCo(Eng::Vec3 targetOffset, float duration, std::function<void()> OnComplete);
  void ResetStageData();
  void Shake(NotificationParam* param);
  void Rotate(NotificationParam* param);
  Eng::SceneObject* CameraObject() const;
  Eng::Transform& Rig() const;
  // Fills points_ from the level on the board; false when there is none.
  bool GatherPoints();
  // The point the view centres on when nothing leans: where the board's best-fitting view
  // axis meets the board.
  Eng::Vec3 BoardFocus() const;
  Eng::Vec3 FocusTarget() const;
  // FocusTarget, worked out again only when what it depends on changed since the last
  // frame (a board at rest frames the same every frame).
  Eng::Vec3 CachedFocusTarget();
  void PlaceCamera(float deltaTime);
  // The rotation inside the rig, of the anchor's and its quarter turns, that shows the
  // farthest tile largest at the window's present shape.
  Eng::Quat ChooseView();
  // The part of the viewport the board may fill (GameData's boardArea, set by the buttons'
  // layout): before the start tap the board shows whole above the TAP TO START button, then
  // settles lower once play starts.
  void TakeArea(bool waiting);
  float NearestDistance() const;

  Elements::ViewGesture gesture_;
  Eng::RoutineHandle initCo_;
  Eng::RoutineHandle smoothMoveCo_;
  Eng::Tween rotation_;
  Eng::Sequence intro_;  // the pause before the glide; a reset withdraws it
  Eng::Tween introGlide_;
  bool framing_ = false;
  bool playing_ = false;  // the start tap has come on this level
  Eng::Vec3 focus_{0.0f};
  float distance_ = 0.0f;
  float introExtra_ = 0.0f;  // the intro's extra distance, glided down to 0
  float waterLine_ = 0.0f;   // the height of the level's water surface
  std::vector<Eng::Vec3> points_;
  std::vector<Eng::Vec3> tileCentres_;  // the top centres of the tiles in points_
  Eng::Quat anchorView_ = Eng::Math::Identity();  // inside the rig
  Eng::Quat view_ = Eng::Math::Identity();        // inside the rig, the side chosen
  bool headingFixed_ = false;
  float headingAspect_ = 0.0f;  // the window shape the side was chosen for
  // What the focus target is worked out from; it is worked out again only when one changes.
  struct FocusInputs {
    std::vector<Eng::Vec3> points;
    Eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 0.0f, aspect = 0.0f, left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    Eng::Vec3 rig{0.0f};
    float distance = 0.0f, followWeight = 0.0f;
    bool operator==(const FocusInputs&) const = default;
  };
  struct FocusMemo {
    bool valid = false;
    FocusInputs inputs;
    Eng::Vec3 target{0.0f};
  } focusMemo_;
  std::vector<Eng::Ref<Eng::SceneObject>> guards_;  // each guard's eyes
};

}  // namespace Vantrel::Scripts::ControllerRelated
