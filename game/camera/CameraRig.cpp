/*
 * Builds the camera objects and the sun in a scene, then hands them over in two ways: the rig and
 * camera through GameData, the zoom component and default position by a search of the scene. The
 * build must therefore run before the connect step, on the same scene.
 */
#include "game/camera/CameraRig.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/board/BoardLayers.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraShake.h"
#include "game/camera/CameraZoom.h"

namespace Vantrel::Scripts::Elements {

void BuildCameraRig(Eng::Scene& scene, GameData& gameData, const CameraRigSettings& settings) {
  Eng::SceneObject& rig = scene.CreateObject("CameraRig");
  Eng::SceneObject& cameraObject = scene.CreateObject("LevelCamera");
  cameraObject.tag = "MainCamera";
  cameraObject.transform().SetPosition(settings.zoomOutOffset);
  cameraObject.transform().SetEulerAngles(settings.cameraEuler);
  auto& camera = cameraObject.AddComponent<Eng::Camera>();
  camera.fieldOfView = settings.fieldOfView;
  camera.backgroundColor = Eng::Vec4(0.16f, 0.45f, 0.78f, 1.0f);  // the sea
  // Clears one layer's bit and keeps the others, so this camera does not draw what lies on the
  // screen layer.
  camera.cullingMask &= ~Eng::Layers::Mask(Board::kScreenLayer);
  cameraObject.AddComponent<CameraShake>();
  auto& zoom = cameraObject.AddComponent<CameraZoom>();
  zoom.camera = &camera;
  // The anchors ride on the rig, so the intro starts from above the character wherever it is.
  Eng::SceneObject& far = scene.CreateObject("ZoomOutPos", &rig.transform());
  // Local to the rig: with the default offset and an unrotated, unscaled rig at (2, 0, 3), this
  // anchor stands at (2, 6, -2).
  far.transform().SetLocalPosition(settings.zoomOutOffset);
  Eng::SceneObject& close = scene.CreateObject("ZoomInPos", &rig.transform());
  close.transform().SetLocalPosition(settings.zoomInOffset);
  zoom.zoomOutPos = &far;
  zoom.zoomInPos = &close;
  // Found again by this exact name when the controller is connected, so both strings must change
  // together.
  scene.CreateObject("DefaultCamPos");

  Eng::SceneObject& sun = scene.CreateObject("Sun");
  sun.transform().SetEulerAngles({55.0f, 35.0f, 0.0f});
  sun.AddComponent<Eng::Light>();

  gameData.cameraParent = &rig;
  gameData.cameraTransform = &cameraObject;
}

void ConnectCameraController(ControllerRelated::CameraController& controller, Eng::Scene& scene,
                             const CameraRigSettings& settings) {
  controller.cameraZoom = scene.FindObjectOfType<CameraZoom>(true);
  // Copies the reference set during the build; without a zoom component the controller's camera
  // stays as it was.
  if (controller.cameraZoom) controller._camera = controller.cameraZoom->camera;
  for (Eng::SceneObject* o : scene.Objects())
    if (o->name == "DefaultCamPos") controller.defaulCamPos = o;
  // These take the follow offsets, not the similarly named zoomInOffset and zoomOutOffset, which
  // place the anchors.
  controller.zoomIn = settings.walkOffset;
  controller.zoomOut = settings.standOffset;
}

}  // namespace Vantrel::Scripts::Elements
