#pragma once
// The scene's render service. In the Render phase it takes the main camera, the enabled
// renderers (kept in a registry as they are enabled and disabled), builds the frame's draw
// lists (opaque, then transparent sorted far to near) and hands them to a backend, then the
// 2D overlay on top. The GLES3 backend needs a context made by the platform; the null
// backend (the default, used headless) draws nothing and skips building the lists.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneService.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Eng {

class Scene;
class Camera;
class MeshRenderer;
class SpriteRenderer;
class ParticleSystem;
class Light;

struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  float depth = 0.0f;  // distance along the camera's forward axis
  bool castShadows = true;
};

struct LightData {
  Vec3 direction = glm::normalize(Vec3(0.35f, -1.0f, 0.55f));  // the way the light travels
  Vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  Vec3 ambientSky{0.62f, 0.68f, 0.78f};
  Vec3 ambientGround{0.38f, 0.36f, 0.34f};
  bool shadows = true;
  float shadowStrength = 0.65f;
};

struct FrameData {
  bool hasCamera = false;
  Mat4 view{1.0f}, projection{1.0f};
  Vec3 cameraPosition{0.0f};
  Vec3 cameraForward{0.0f, 0.0f, 1.0f};
  Vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  int width = 0, height = 0;
  // The 3D scene is drawn at this share of width and height, then stretched over the
  // picture; the overlay is always drawn at the full size.
  float sceneScale = 1.0f;
  float time = 0.0f;
  LightData light;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // far to near (render queue offset first)
  MeshBounds shadowCasters;               // world box around everything that casts a shadow
  bool anyShadowCaster = false;
  const DrawList2D* overlay = nullptr;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const { return false; }
  virtual void Draw(const FrameData& frame) = 0;
  // Gets ready to draw `frame` without drawing any of it into the picture: sends its meshes
  // and pictures, builds the programs it needs and brings the shadow map up to date, so the
  // next Draw of much the same frame pays none of that. Nothing by default.
  virtual void Prepare(const FrameData& frame) {}
  // The last drawn frame, RGBA8 rows from the top; false when there is no picture.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) { return false; }
  virtual std::string Describe() const = 0;
};

class NullRenderBackend : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  void Draw(const FrameData&) override {}
  std::string Describe() const override { return "null renderer"; }
};

class Renderer : public SceneService {
 public:
  explicit Renderer(Scene& scene);
  ~Renderer() override;

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }
  bool isNull() const { return backend_->isNull(); }

  // --- the registry (components call these from OnEnable/OnDisable)
  void Register(MeshRenderer* r);
  void Unregister(MeshRenderer* r);
  void Register(SpriteRenderer* r);
  void Unregister(SpriteRenderer* r);
  void Register(ParticleSystem* p);
  void Unregister(ParticleSystem* p);
  void Register(Light* l);
  void Unregister(Light* l);
  size_t registeredCount() const;

  // --- the 2D overlay. The widget layer hands in its list once a frame, before this
  // service's Render (Order() 1000): from LateUpdate or a service with a lower Order.
  // The list is copied and drawn with the next frame; a frame without a new list draws
  // the last one again, so a UI that stops submitting should submit an empty list.
  void Submit2D(const DrawList2D& list);
  // Or: a provider asked for the list during Render (takes precedence over Submit2D).
  using OverlayProvider = std::function<const DrawList2D*()>;
  void SetOverlayProvider(OverlayProvider provider) { overlayProvider_ = std::move(provider); }
  const DrawList2D& overlay() const { return overlay_; }

  // Writes a PNG of the next drawn frame. `done(ok)` is called once written (or failed:
  // the null renderer has no picture).
  using ScreenshotDone = std::function<void(bool ok)>;
  void RequestScreenshot(const std::string& path, ScreenshotDone done = {});
  bool screenshotPending() const { return !screenshotPath_.empty(); }

  // The draw lists for a camera (public so the sorting can be checked without a GPU).
  FrameData BuildFrame(const Camera& camera, int width, int height) const;

  LightData defaultLight;  // used when no Light component is enabled
  // The share of the picture's width and height the 3D scene is drawn at (see FrameData);
  // the platform sets it from its RenderScale.
  float sceneScale = 1.0f;

  struct Stats {
    int drawItems = 0;
    int triangles = 0;
  };
  const Stats& lastStats() const { return stats_; }

  // Has the backend get ready for what the scene would draw now (see RenderBackend::Prepare).
  // The platform calls it before it shows the first frame, so that one-off work is done
  // before anything is on screen rather than in a later frame. Nothing with the null backend.
  void Prepare();

  void Render(Scene& scene) override;
  int Order() const override { return 1000; }

 private:
  void AddRenderer(const MeshRenderer& r, const FrameData& f, FrameData& out) const;
  void FinishScreenshot();

  Scene& scene_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Light*> lights_;
  DrawList2D overlay_;
  OverlayProvider overlayProvider_;
  std::string screenshotPath_;
  ScreenshotDone screenshotDone_;
  Stats stats_;
};

// Writes RGBA8 pixels (rows from the top) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace Eng
