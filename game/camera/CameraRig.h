#pragma once
// The main scene's camera: the rig the camera controller moves, the level camera under it
// with its zoom anchors and shaker, the intro target and the sun.
#include "engine/core/Scene.h"
#include "framework/Framework.h"

namespace Vantrel::Scripts::ControllerRelated {
class CameraController;
}

namespace Vantrel::Scripts::Elements {

struct CameraRigSettings {
  Eng::Vec3 cameraEuler{52.0f, 0.0f, 0.0f};  // looks down over the board from the near side
  float fieldOfView = 56.0f;
  // Where the zoom anchors sit on the rig before a level is framed (the framing moves the
  // far one onto the intro's start).
  Eng::Vec3 zoomOutOffset{0.0f, 6.0f, -5.0f};
  Eng::Vec3 zoomInOffset{0.0f, 5.0f, -3.8f};
  // The rig's follow offsets from the character. The view leans towards the rig, so while
  // walking it drifts a little further up the board (towards the far side, world +z);
  // standing, it leans to the character itself. The framing keeps the whole board in view
  // either way.
  Eng::Vec3 walkOffset{0.0f, 0.0f, 0.6f};
  Eng::Vec3 standOffset{0.0f, 0.0f, 0.0f};
};

// Fills GameData.cameraParent and cameraTransform.
void BuildCameraRig(Eng::Scene& scene, GameData& gameData, const CameraRigSettings& settings = {});
// Hands the rig's parts to the controller (call once both exist).
void ConnectCameraController(ControllerRelated::CameraController& controller, Eng::Scene& scene,
                             const CameraRigSettings& settings = {});

}  // namespace Vantrel::Scripts::Elements
