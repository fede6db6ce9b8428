/*
 * Turns the registered components into sorted draw lists and passes them to the backend.
 * Components put their pointers in the registry, BuildFrame filters them by the camera and fills a
 * FrameData, and Render counts its items, has it drawn and then serves a pending screenshot from
 * that picture. Prepare builds the same lists but leaves the picture alone. Draw items only point
 * at meshes and materials, so a frame must be used before those change or go away.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Eng {
namespace {
// Null and repeated pointers are ignored, so registering twice still draws once and a single
// Unregister is enough. New entries go last, and that order decides which light wins and how
// sorting ties fall.
template <class T>
void AddUnique(std::vector<T*>& v, T* p) {
  if (p && std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void RemoveOne(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  // Erasing keeps the others in order; swapping with the last entry could change which light
  // BuildFrame picks.
  if (it != v.end()) v.erase(it);
}
bool Visible(const Component& c, const Camera& cam) {
  // The layer is a bit number: layer 3 passes only when the mask contains 8 (1 << 3).
  return c.IsAlive() && c.isActiveAndEnabled() && (cam.cullingMask & (1u << c.gameObject().layer())) != 0;
}
}  // namespace

Renderer::Renderer(Scene& scene) : scene_(scene), backend_(std::make_unique<NullRenderBackend>()) {}
Renderer::~Renderer() = default;

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // Null becomes the null backend, so backend_ always points at something and the other methods
  // call it unchecked.
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void Renderer::Register(MeshRenderer* r) { AddUnique(meshRenderers_, r); }
void Renderer::Unregister(MeshRenderer* r) { RemoveOne(meshRenderers_, r); }
void Renderer::Register(SpriteRenderer* r) { AddUnique(sprites_, r); }
void Renderer::Unregister(SpriteRenderer* r) { RemoveOne(sprites_, r); }
void Renderer::Register(ParticleSystem* p) { AddUnique(particles_, p); }
void Renderer::Unregister(ParticleSystem* p) { RemoveOne(particles_, p); }
void Renderer::Register(Light* l) { AddUnique(lights_, l); }
void Renderer::Unregister(Light* l) { RemoveOne(lights_, l); }
size_t Renderer::registeredCount() const {
  return meshRenderers_.size() + sprites_.size() + particles_.size() + lights_.size();
}

void Renderer::Submit2D(const DrawList2D& list) { overlay_ = list; }

void Renderer::RequestScreenshot(const std::string& path, ScreenshotDone done) {
  if (!screenshotPath_.empty() && screenshotDone_) screenshotDone_(false);  // replaced
  screenshotPath_ = path;
  screenshotDone_ = std::move(done);
}

// Camera values are read from `f` and items go to `out`. BuildFrame passes one frame as both, so
// its camera fields must be set before this runs.
void Renderer::AddRenderer(const MeshRenderer& r, const FrameData& f, FrameData& out) const {
  if (!r.mesh || r.sharedMaterials.empty() || r.mesh->vertices.empty()) return;
  const Mat4& model = r.transform().localToWorldMatrix();
  const MeshBounds wb = r.mesh->bounds().Transformed(model);
  // One depth, taken at the centre of the world box, serves all submeshes. A centre 10 units ahead
  // and 3 to the side gives 10, not the straight-line distance.
  const float depth = glm::dot(wb.center - f.cameraPosition, f.cameraForward);
  const int n = r.mesh->subMeshCount();
  for (int i = 0; i < n; ++i) {
    // Submeshes past the last material reuse it: with two materials, submeshes 0, 1, 2 take
    // materials 0, 1, 1.
    const Material* m = r.sharedMaterials[std::min<size_t>(static_cast<size_t>(i), r.sharedMaterials.size() - 1)].get();
    if (!m || r.mesh->GetSubMesh(i).count == 0) continue;
    DrawItem item{r.mesh.get(), i, m, model, depth, r.castShadows};
    if (m->isTransparent()) {
      if (m->color.a <= 0.0f) continue;  // faded out completely
      out.transparent.push_back(item);
    } else {
      out.opaque.push_back(item);
    }
  }
  if (r.castShadows) {
    if (out.anyShadowCaster) {
      out.shadowCasters.Encapsulate(wb);
    } else {
      // The first caster replaces the box, as growing the initial one would mix its starting value
      // into the result.
      out.shadowCasters = wb;
      out.anyShadowCaster = true;
    }
  }
}

FrameData Renderer::BuildFrame(const Camera& camera, int width, int height) const {
  FrameData f;
  f.hasCamera = true;
  f.width = width;
  f.height = height;
  f.view = camera.worldToCameraMatrix();
  f.projection = camera.projectionMatrix();
  f.cameraPosition = camera.transform().position();
  f.cameraForward = camera.transform().forward();
  f.clearColor = camera.backgroundColor;
  f.time = static_cast<float>(Time::time);
  f.light = defaultLight;
  for (const Light* l : lights_)
    if (l->IsAlive() && l->isActiveAndEnabled()) {
      // The first enabled light in registration order is used and the rest are ignored; with none,
      // defaultLight stays.
      f.light = l->data();
      break;
    }

  for (const MeshRenderer* r : meshRenderers_)
    if (Visible(*r, camera)) AddRenderer(*r, f, f);

  const Vec3 camRight = camera.transform().right(), camUp = camera.transform().up();
  for (const SpriteRenderer* s : sprites_) {
    if (!Visible(*s, camera) || s->color.a <= 0.0f) continue;
    Mat4 model = s->transform().localToWorldMatrix();
    if (s->billboard) {
      const Vec3 scale = s->transform().lossyScale();
      // Position and scale stay the sprite's own; only the rotation is taken from the camera.
      model = Math::TRS(s->transform().position(), camera.transform().rotation(), scale);
    }
    DrawItem item{&s->mesh(), 0, &s->drawMaterial(), model, 0.0f, false};
    item.depth = glm::dot(s->transform().position() - f.cameraPosition, f.cameraForward);
    f.transparent.push_back(item);
  }
  for (const ParticleSystem* p : particles_) {
    if (!Visible(*p, camera) || p->particleCount() == 0) continue;
    // The mesh is built from the camera's right and up axes, and the identity model leaves its
    // vertices where they were built.
    DrawItem item{&p->BuildMesh(camRight, camUp), 0, &p->drawMaterial(), Mat4(1.0f), 0.0f, false};
    item.depth = glm::dot(p->transform().position() - f.cameraPosition, f.cameraForward);
    f.transparent.push_back(item);
  }

  // Opaque: grouped by program and material so the backend changes state less.
  std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->shading != b.material->shading) return a.material->shading < b.material->shading;
    // Addresses only bring equal materials together; their order has no other meaning and can
    // differ between runs.
    return a.material < b.material;
  });
  // Transparent: the queue offset first, then far to near, so nearer glass covers farther.
  std::stable_sort(f.transparent.begin(), f.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    // An item with offset 0 at depth 2 is drawn before one with offset 1 at depth 9. Full ties
    // keep the order of collection: meshes, sprites, particles.
    if (a.material->renderQueueOffset != b.material->renderQueueOffset)
      return a.material->renderQueueOffset < b.material->renderQueueOffset;
    return a.depth > b.depth;
  });
  return f;
}

void Renderer::Render(Scene& scene) {
  if (backend_->isNull()) {
    if (!screenshotPath_.empty()) {
      // Failing the request here lets its callback run; otherwise it would stay pending for as
      // long as the backend is null.
      Log::Error("screenshot " + screenshotPath_ + ": the null renderer has no picture (run with a window)");
      FinishScreenshot();
    }
    return;
  }
  const DrawList2D* overlay = &overlay_;
  // A provider that returns null leaves the list from Submit2D in use.
  if (overlayProvider_)
    if (const DrawList2D* p = overlayProvider_()) overlay = p;

  Camera* cam = Camera::main();
  FrameData frame;
  if (cam && cam->isActiveAndEnabled()) {
    frame = BuildFrame(*cam, Screen::width, Screen::height);
  } else {
    // Without an active camera the lists stay empty and hasCamera false, but the backend still
    // gets the size and the overlay.
    frame.width = Screen::width;
    frame.height = Screen::height;
  }
  frame.overlay = overlay;
  frame.sceneScale = sceneScale;
  stats_ = {};
  for (const auto* list : {&frame.opaque, &frame.transparent})
    for (const DrawItem& d : *list) {
      ++stats_.drawItems;
      // A submesh with a count of 36 adds 12 triangles.
      stats_.triangles += static_cast<int>(d.mesh->GetSubMesh(d.subMesh).count / 3);
    }
  backend_->Draw(frame);
  // This must follow Draw, because ReadPixels returns the last drawn frame.
  if (!screenshotPath_.empty()) FinishScreenshot();
}

void Renderer::Prepare() {
  if (backend_->isNull()) return;
  Camera* cam = Camera::main();
  FrameData frame;
  if (cam && cam->isActiveAndEnabled()) {
    frame = BuildFrame(*cam, Screen::width, Screen::height);
  } else {
    frame.width = Screen::width;
    frame.height = Screen::height;
  }
  frame.sceneScale = sceneScale;
  // The overlay's pictures went up with the frame just drawn; the provider is asked only
  // during Render.
  backend_->Prepare(frame);
}

void Renderer::FinishScreenshot() {
  // The request is moved out of the members before the callback runs, so a callback that asks for
  // another screenshot does not have its new request wiped. The explicit clear matters because an
  // empty path is what marks "nothing pending", and a moved-from string need not be empty.
  std::string path = std::move(screenshotPath_);
  screenshotPath_.clear();
  ScreenshotDone done = std::move(screenshotDone_);
  screenshotDone_ = nullptr;
  bool ok = false;
  if (!backend_->isNull()) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (backend_->ReadPixels(w, h, px)) {
      ok = WritePng(path, w, h, px);
      if (ok) {
        Log::Info("screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
      } else {
        Log::Error("screenshot " + path + ": cannot write the file");
      }
    } else {
      Log::Error("screenshot " + path + ": cannot read the frame");
    }
  }
  if (done) done(ok);
}

}  // namespace Eng
