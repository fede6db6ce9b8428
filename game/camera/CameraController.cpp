#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/board/LevelElement.h"
#include "game/camera/CameraShake.h"
#include "game/flow/GameAccess.h"
#include "game/camera/CameraZoom.h"

#include "game/agent/AStarAI.h"
#include "game/agent/FieldOfView.h"
#include "game/board/BoatElement.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/Obstacle.h"

namespace Vantrel::Scripts::ControllerRelated {
namespace {

// The direction of view the level's anchor asks for, kept between a low slant and straight
// down so that a careless anchor still shows the board from above.
Eng::Quat ViewFromAnchor(const Eng::Vec3& anchor, const Eng::Vec3& centre, const Eng::Quat& otherwise) {
  const Eng::Vec3 d = centre - anchor;
  const float across = std::sqrt(d.x * d.x + d.z * d.z);
  if (glm::length(d) < 1e-4f) return otherwise;
  const float pitch = glm::clamp(glm::degrees(std::atan2(-d.y, across)), 25.0f, 89.0f);
  const float yaw = across > 1e-4f ? glm::degrees(std::atan2(d.x, d.z)) : 0.0f;
  return Eng::Math::Euler(pitch, yaw, 0.0f);
}

// Sizes of the pieces framed besides the tiles (world units, from their origins).
constexpr float kCharacterHalfWidth = 0.3f, kCharacterHeight = 1.1f;
constexpr float kBoatHalfWidth = 0.5f, kBoatHalfLength = 0.85f, kBoatHeight = 1.6f;
constexpr float kAboveGuardsEyes = 0.4f;
// Pieces that have sunk this far lie under the water and are no longer worth showing.
constexpr float kSunk = -0.6f;
// Where a tile's sides meet the water when the level has no water surface of its own.
constexpr float kWaterLine = -0.35f;

}  // namespace

Eng::SceneObject* CameraController::CameraObject() const {
  if (ApplicationGame* root = App())
    if (GameData* gd = root->GetGameData())
      if (gd->cameraTransform) return gd->cameraTransform.Get();
  return _camera ? &_camera->gameObject() : nullptr;
}

Eng::Transform& CameraController::Rig() const { return rig ? rig->transform() : transform(); }

void CameraController::Awake() {
  if (!rig)
    if (ApplicationGame* root = App())
      if (GameData* gd = root->GetGameData()) rig = gd->cameraParent;
  if (!rig) rig = &gameObject();
  Eng::SceneObject* cameraObject = CameraObject();
  if (!_camera && cameraObject) _camera = cameraObject->GetComponent<Eng::Camera>();
  if (cameraObject) levelStartRotation = cameraObject->transform().eulerAngles();
  if (_camera) originalFOV = _camera->fieldOfView;
}

void CameraController::OnNotificationReceived(Notification notification, NotificationParam* param) {
  switch (notification) {
    case Notification::StageSetComplete:
      Eng::Log::Info("StageSetComplete");
      Offset = Eng::Vec3(0.0f);
      // A level built while an earlier intro still waits for the splash replaces it.
      StopRoutine(initCo_);
      initCo_ = StartRoutine(InitCo());
      break;
    case Notification::PlayGame:
      runScript = true;
      playing_ = true;
      break;
    case Notification::StartMove:
      SmoothMove(zoomIn, 1.0f);
      break;
    case Notification::StopMove:
      if (_camera) {
        auto& tweens = Eng::TweenManager::Of(scene());
        tweens.KillTweensOf(&_camera->transform());
        tweens.KillTweensOf(_camera.Get());
      }
      SmoothMove(zoomOut, 1.0f);
      break;
    case Notification::TargetComplete:
      // The camera stays where it is while the boat carries the character off.
      framing_ = false;
      runScript = false;
      Offset = Eng::Vec3(0.0f);
      StopRoutine(smoothMoveCo_);
      break;
    case Notification::ShakeCamera:
      Shake(param);
      break;
    case Notification::RotateCamera:
      Rotate(param);
      break;
    case Notification::ResetStageData:
      ResetStageData();
      break;
    case Notification::MoveUndone:
      Resume();
      break;
    default:
      break;
  }
}

Eng::Routine CameraController::InitCo() {
  ApplicationGame* root = App();
  GameData* gd = root ? root->GetGameData() : nullptr;
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) co_return;
  Watch(*level);
  Eng::SceneObject* cam = CameraObject();
  if (cam) {
    cam->transform().SetParent(&Rig(), true);
    if (level->levelDefaulCamPos) {
      const Eng::Vec3 anchor = level->levelDefaulCamPos->transform().position();
      const Eng::Vec3 centre = level->levelMidPos ? level->levelMidPos->transform().position() : Eng::Vec3(0.0f);
      cam->transform().SetRotation(ViewFromAnchor(anchor, centre, cam->transform().rotation()));
    }
    anchorView_ = view_ = cam->transform().localRotation();
  }
  // The first frame is framed at once; the intro starts farther back along the same view.
  playing_ = false;
  framing_ = cam && GatherPoints();
  if (framing_) {
    view_ = ChooseView();
    cam->transform().SetLocalRotation(view_);
    TakeArea(true);
    framing.rotation = cam->transform().rotation();
    framing.fieldOfView = _camera ? _camera->fieldOfView : originalFOV;
    framing.aspect = _camera ? _camera->aspect() : framing.aspect;
    distance_ = framing.DistanceAround(points_, BoardFocus(), NearestDistance());
    focus_ = FocusTarget();
    distance_ = framing.DistanceAround(points_, focus_, NearestDistance());
    // A retry starts framed as play left it: no glide in.
    introExtra_ = gd->instantStart ? 0.0f : introDistance * distance_;
    const Eng::Vec3 f = framing.Forward();
    if (cameraZoom && cameraZoom->zoomOutPos)
      cameraZoom->zoomOutPos->transform().SetPosition(focus_ - f * (distance_ + introExtra_));
    if (defaulCamPos) defaulCamPos->transform().SetPosition(focus_ - f * distance_);
  } else if (defaulCamPos && level->levelDefaulCamPos) {
    defaulCamPos->transform().SetPosition(level->levelDefaulCamPos->transform().position());
  }
  if (cameraZoom) cameraZoom->SetCameraPos(gd->instantStart && !framing_ ? defaulCamPos.Get() : cameraZoom->zoomOutPos.Get());
  co_await Eng::EndOfFrame{};
  while (!gd->splashLoadComplete) co_await Eng::NextFrame{};
  if (gd->instantStart) {
    if (ApplicationGame* r = App()) r->Notify(Notification::LevelStartCamComplete);
  } else {
    LevelStartAnimation();
  }
}

void CameraController::Watch(Elements::LevelElement& level) {
  playertransform = level.aStarAI ? &level.aStarAI->gameObject() : nullptr;
  if (playertransform) Rig().SetPosition(playertransform->transform().position());
  headingFixed_ = level.cameraHeadingFixed;
  // A tile shows its sides down to the water: the near row's fronts must be in view too.
  const Eng::Transform* water = level.transform().Find("Water");
  waterLine_ = water ? water->position().y : kWaterLine;
  guards_.clear();
  for (LineOfSight::FieldOfView* eyes : level.gameObject().GetComponentsInChildren<LineOfSight::FieldOfView>())
    guards_.emplace_back(&eyes->gameObject());
}

void CameraController::Resume() {
  ApplicationGame* root = App();
  GameData* gd = root ? root->GetGameData() : nullptr;
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return;
  rotation_.Kill();
  Rig().SetRotation(Eng::Math::Identity());
  StopRoutine(smoothMoveCo_);
  Offset = Eng::Vec3(0.0f);
  runScript = true;
  Watch(*level);
}

void CameraController::LevelStartAnimation() {
  intro_.Kill();
  intro_ = Eng::TweenManager::Of(scene()).NewSequence(LifeToken(), this);
  intro_.AppendInterval(0.5f);
  intro_.AppendCallback([this] {
    // The glide shortens the framed distance rather than moving the camera to a fixed
    // point, so a walk, a turn or a new window shape during it never leaves a wrong frame.
    if (framing_) {
      introGlide_.Kill();
      introGlide_ = Eng::TweenManager::Of(scene()).To<float>(
          [this] { return introExtra_; }, [this](const float& v) { introExtra_ = v; }, 0.0f, 1.0f, LifeToken(),
          &introExtra_);
    } else if (cameraZoom) {
      cameraZoom->SmoothZoomIn(defaulCamPos.Get());
    }
    if (ApplicationGame* root = App()) root->Notify(Notification::LevelStartCamComplete);
  });
}

void CameraController::TakeArea(bool waiting) {
  ApplicationGame* root = App();
  const GameData* gd = root ? root->GetGameData() : nullptr;
  if (!gd) return;
  framing.left = gd->boardArea.x;
  framing.bottom = waiting ? std::max(gd->boardArea.y, gd->waitingAreaBottom) : gd->boardArea.y;
  framing.right = gd->boardArea.z;
  framing.top = gd->boardArea.w;
}

Eng::Quat CameraController::ChooseView() {
  framing.aspect = _camera ? _camera->aspect() : framing.aspect;
  framing.fieldOfView = _camera ? _camera->fieldOfView : originalFOV;
  headingAspect_ = framing.aspect;
  if (headingFixed_ || tileCentres_.empty()) return anchorView_;
  const Eng::Quat rig = Rig().rotation();
  const float savedBottom = framing.bottom;
  TakeArea(false);  // the side must not change at the start tap
  // A tile's width on screen is inversely proportional to its depth, so the side whose
  // farthest tile is nearest, with every point framed, shows the smallest tile largest.
  auto farthest = [&](const Eng::Quat& local) {
    framing.rotation = rig * local;
    const Eng::Vec3 at = framing.Fit(points_), f = framing.Forward();
    float depth = 0.0f;
    for (const Eng::Vec3& c : tileCentres_) depth = std::max(depth, glm::dot(c - at, f));
    return depth;
  };
  Eng::Quat best = anchorView_;
  float bestDepth = farthest(anchorView_);
  // Only the quarter turns: from behind, every push the designer drew away from the camera
  // would come towards it, and a block would hide the tiles it was meant to leave in view.
  for (float turn : {90.0f, -90.0f}) {
    const Eng::Quat local = Eng::Math::AngleAxis(turn, Eng::Vec3(0.0f, 1.0f, 0.0f)) * anchorView_;
    const float depth = farthest(local);
    if (depth * headingGain < bestDepth) best = local, bestDepth = depth;
  }
  framing.bottom = savedBottom;
  return best;
}

void CameraController::LateUpdate() {
  if (runScript && playertransform) Rig().SetPosition(playertransform->transform().position() + Offset);
  // Frames caught up at once are never shown: the camera frames the board as it is after
  // them, easing there from where the player last saw it.
  if (framing_ && !Eng::Time::unseen) {
    const Eng::Vec2 window(static_cast<float>(Eng::Screen::width), static_cast<float>(Eng::Screen::height));
    const float fov = _camera ? _camera->fieldOfView : originalFOV;
    const float unitsPerPixel = 2.0f * distance_ * std::tan(glm::radians(fov) * 0.5f) / std::max(window.y, 1.0f);
    const Eng::Vec3 r = Eng::Math::Right(framing.rotation), u = Eng::Math::Up(framing.rotation);
    Eng::Vec2 low(1e9f), high(-1e9f);
    for (const Eng::Vec3& c : tileCentres_) {
      const Eng::Vec2 at(glm::dot(c - focus_, r), glm::dot(c - focus_, u));
      low = glm::min(low, at), high = glm::max(high, at);
    }
    if (!tileCentres_.empty()) gesture_.SetBoardSpan(low, high);
    gesture_.Update(scene().Service<Eng::Input>().pointers(), unitsPerPixel, window);
    if (GameData* gd = App() ? App()->GetGameData() : nullptr) gd->viewPinched = gesture_.Pinching();
    PlaceCamera(Eng::Time::deltaTime);
  }
}

float CameraController::NearestDistance() const { return (_camera ? _camera->nearClipPlane : 0.3f) + 1.0f; }

bool CameraController::GatherPoints() {
  points_.clear();
  tileCentres_.clear();
  ApplicationGame* root = App();
  GameData* gd = root ? root->GetGameData() : nullptr;
  Elements::LevelElement* level = gd ? gd->currentLevelElement.Get() : nullptr;
  if (!level) return false;
  auto box = [this](const Eng::Transform& t, float halfX, float halfZ, float low, float high) {
    for (float y : {low, high})
      for (float x : {-halfX, halfX})
        for (float z : {-halfZ, halfZ}) points_.push_back(t.TransformPoint(Eng::Vec3(x, y, z)));
  };
  auto shows = [](const Eng::SceneObject& o) { return o.activeInHierarchy() && o.transform().position().y > kSunk; };
  if (Elements::GridElements* grid = level->gridElements.Get()) {
    const float half = grid->tileSize * 0.5f;
    for (const auto& tile : grid->allGrids) {
      if (!tile || !shows(tile->gameObject())) continue;
      const Eng::Transform& t = tile->transform();
      tileCentres_.push_back(t.position());
      const float sides = std::min(0.0f, waterLine_ - t.position().y);
      for (float x : {-half, half})
        for (float z : {-half, half}) {
          points_.push_back(t.TransformPoint(Eng::Vec3(x, 0.0f, z)));
          if (sides < 0.0f) points_.push_back(t.TransformPoint(Eng::Vec3(x, sides, z)));
        }
    }
    for (const auto& block : level->obstacles)
      if (block && shows(block->gameObject())) box(block->transform(), half, half, grid->tileSize, grid->tileSize);
  }
  if (level->endTarget && level->endTarget->activeInHierarchy())
    points_.push_back(level->endTarget->transform().position());
  if (level->boatElement && level->boatElement->gameObject().activeInHierarchy())
    box(level->boatElement->transform(), kBoatHalfWidth, kBoatHalfLength, 0.0f, kBoatHeight);
  for (const auto& guard : guards_)
    if (guard && guard->activeInHierarchy()) {
      const Eng::Vec3 eyes = guard->transform().position();
      points_.push_back(eyes);
      points_.push_back(eyes + Eng::Vec3(0.0f, kAboveGuardsEyes, 0.0f));
    }
  if (playertransform && playertransform->activeInHierarchy())
    box(playertransform->transform(), kCharacterHalfWidth, kCharacterHalfWidth, 0.0f, kCharacterHeight);
  return !points_.empty();
}

Eng::Vec3 CameraController::BoardFocus() const {
  const Eng::Vec3 best = framing.Fit(points_);
  const Eng::Vec3 f = framing.Forward();
  float height = 0.0f;
  for (const Eng::Vec3& p : points_) height += p.y;
  height /= static_cast<float>(points_.size());
  // The view always looks down (the anchor's pitch is kept above 25 degrees).
  const float along = f.y < -1e-3f ? (height - best.y) / f.y : 0.0f;
  return best + f * along;
}

float CameraController::FollowWeight() const { return Game::ReduceMotion() ? 0.0f : followWeight; }

Eng::Vec3 CameraController::FocusTarget() const {
  const Eng::Vec3 board = BoardFocus();
  // The lean costs nothing along the screen direction that has room to spare (up and down
  // on a tall phone) and would shrink the board along the one that decides the fit, so it
  // fades out there.
  const Eng::Vec3 lean = (Rig().position() - board) * FollowWeight();
  const Eng::Vec2 room = framing.Room(points_);
  const float scale = std::max(distance_, 1.0f) * 0.1f;
  const Eng::Vec3 r = Eng::Math::Right(framing.rotation), u = Eng::Math::Up(framing.rotation);
  const float across = glm::dot(lean, r) * glm::clamp(room.x / scale, 0.0f, 1.0f);
  const float up = glm::dot(lean, u) * glm::clamp(room.y / scale, 0.0f, 1.0f);
  return board + r * across + u * up;
}

Eng::Vec3 CameraController::CachedFocusTarget() {
  FocusMemo& m = focusMemo_;
  FocusInputs now{points_,        framing.rotation, framing.fieldOfView, framing.aspect, framing.left,
                  framing.right,  framing.bottom,   framing.top,         Rig().position(), distance_,
                  FollowWeight()};
  if (m.valid && m.inputs == now) return m.target;
  m.valid = true;
  m.inputs = std::move(now);
  m.target = FocusTarget();
  return m.target;
}

void CameraController::PlaceCamera(float deltaTime) {
  Eng::SceneObject* cam = CameraObject();
  if (!cam || !GatherPoints()) return;
  if (_camera && std::abs(_camera->aspect() - headingAspect_) > 0.02f * headingAspect_) view_ = ChooseView();
  // A new side is reached by a short turn; the framing below follows the rotation of the
  // moment, so every point stays in view through it.
  const bool still = Game::ReduceMotion();
  const Eng::Quat turned = cam->transform().localRotation();
  if (Eng::Math::Angle(turned, view_) > 0.01f)
    cam->transform().SetLocalRotation(
        still ? view_ : Eng::Math::Slerp(turned, view_, 1.0f - std::exp(-settleRate * std::max(deltaTime, 0.0f))));
  framing.rotation = cam->transform().rotation();
  TakeArea(!playing_);
  if (_camera) {
    framing.fieldOfView = _camera->fieldOfView;
    framing.aspect = _camera->aspect();
  }
  // The centre eases towards its target; whatever the centre, the distance is the one that
  // shows every point from it, so easing never lets a point out of the window. The distance
  // itself eases only inwards: when more room is needed it is taken at once.
  const float blend = 1.0f - std::exp(-settleRate * std::max(deltaTime, 0.0f));
  focus_ += (CachedFocusTarget() - focus_) * blend;
  const float needed = framing.DistanceAround(points_, focus_, NearestDistance());
  distance_ = std::max(needed, distance_ + (needed - distance_) * blend);
  const Eng::Vec3 f = framing.Forward();
  // Pinched in and panned: nearer along the view, moved across it, never past the frame.
  const Eng::Vec3 moved = focus_ + Eng::Math::Right(framing.rotation) * gesture_.Pan().x +
                          Eng::Math::Up(framing.rotation) * gesture_.Pan().y;
  const Eng::Vec3 rest = moved - f * (distance_ / gesture_.Zoom());
  if (defaulCamPos) defaulCamPos->transform().SetPosition(rest);
  const Eng::Vec3 local = Rig().InverseTransformPoint(rest - f * introExtra_);
  if (auto* shaker = cam->GetComponent<Elements::CameraShake>())
    shaker->MoveRest(local);
  else
    cam->transform().SetLocalPosition(local);
}

void CameraController::SmoothMove(const Eng::Vec3& targetOffset, float duration, std::function<void()> OnComplete) {
  StopRoutine(smoothMoveCo_);
  smoothMoveCo_ = StartRoutine(SmoothMoveCo(targetOffset, duration, std::move(OnComplete)));
}

Eng::Routine CameraController::SmoothMoveCo(Eng::Vec3 targetOffset, float duration, std::function<void()> OnComplete) {
  const Eng::Vec3 start = Offset;
  float t = 0.0f;
  while (t < duration) {
    // Time does not pass for the blend while the follow is off (the pause after a shake).
    while (!runScript) co_await Eng::NextFrame{};
    Offset = start + (targetOffset - start) * glm::clamp(t, 0.0f, 1.0f);
    t += Eng::Time::deltaTime;
    co_await Eng::NextFrame{};
  }
  Offset = targetOffset;
  if (OnComplete) OnComplete();
}

void CameraController::Shake(NotificationParam* param) {
  runScript = false;
  float duration = 0.3f, magnitude = 0.2f;
  if (param && param->floatData && param->floatData->size() >= 2) {
    duration = (*param->floatData)[0];
    magnitude = (*param->floatData)[1];
  }
  if (Game::ReduceMotion()) return;  // the board says it with sound and its own pieces
  if (Elements::CameraShake* shaker = Elements::CameraShake::Instance()) shaker->ShakeCamera(duration, magnitude);
  scene().delayedCalls().After(0.5f, [this] { runScript = true; }, false, LifeToken());
}

void CameraController::Rotate(NotificationParam* param) {
  if (!param || !param->vector3Data || param->vector3Data->empty()) return;
  const Eng::Vec3 angles = (*param->vector3Data)[0];
  float duration = 0.5f;
  if (param->floatData && !param->floatData->empty()) duration = (*param->floatData)[0];
  rotation_.Kill();
  // Without motion the view cuts to its new side.
  if (Game::ReduceMotion()) duration = 0.0f;
  rotation_ = Eng::Tweens::Rotate(Rig(), angles, duration, Eng::Tweens::RotateMode::Fast);
}

void CameraController::ResetStageData() {
  Eng::Log::Info("reset data");
  gesture_.Reset();  // the next level is framed whole
  framing_ = false;
  introGlide_.Kill();
  introExtra_ = 0.0f;
  runScript = false;
  Offset = Eng::Vec3(0.0f);
  Eng::SceneObject* cam = CameraObject();
  if (cam) cam->transform().SetParent(nullptr, true);
  if (cameraZoom) cameraZoom->SetCameraPos(cameraZoom->zoomOutPos.Get());
  if (cam) cam->transform().SetEulerAngles(levelStartRotation);
  if (_camera) _camera->fieldOfView = originalFOV;
  rotation_.Kill();
  // A reset during the intro's pause must not glide the camera or announce the old intro.
  intro_.Kill();
  Rig().SetPosition(Eng::Vec3(0.0f));
  Rig().SetRotation(Eng::Math::Identity());
  playertransform.Reset();
}

}  // namespace Vantrel::Scripts::ControllerRelated
