/*
 * Turns the registered canvases into a draw list and a list of hit areas, and routes pointers by
 * those areas. Build sorts the canvases and Walk goes down each tree, passing rectangle, matrix,
 * alpha and blocking from parent to child, so drawing and picking share one geometry. Raycast
 * repeats the walk without drawing, then HandlePointer gives the press to a target and keeps it in
 * captured_ until that pointer ends. The draw list is made in Render, or on reading when Render
 * has marked it stale.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FPSDisplay.h"
#include "engine/ui/Graphic.h"

namespace Eng {

UiSystem::UiSystem(Scene& scene) : scene_(scene) { ConnectInput(); }

UiSystem& UiSystem::Of(Scene& scene) { return scene.Service<UiSystem>(); }

void UiSystem::Register(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.emplace_back(canvas);
}
void UiSystem::Unregister(Canvas* canvas) {
  // References whose canvas is already gone are swept out in the same pass.
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return c.IsEmpty() || c.Get() == canvas; });
}
void UiSystem::Register(FPSDisplay* display) {
  if (std::find(overlays_.begin(), overlays_.end(), display) == overlays_.end()) overlays_.emplace_back(display);
}
void UiSystem::Unregister(FPSDisplay* display) {
  std::erase_if(overlays_, [display](const Ref<FPSDisplay>& d) { return d.IsEmpty() || d.Get() == display; });
}

void UiSystem::ConnectInput() {
  scene_.Service<Input>().SetWidgetHook([this](const Pointer& p, PointerPhase phase) { return HandlePointer(p, phase); });
}

// Parents are handled before their children and siblings in order, so a later entry in list_ or
// hits_ lies on top of an earlier one. An inactive or dying object cuts off its whole subtree.
void UiSystem::Walk(Transform& node, const Visit& parent, bool draw) {
  SceneObject& obj = node.gameObject();
  if (!obj.activeSelf() || obj.isDestroying()) return;
  Visit here = parent;
  if (const auto* rt = obj.GetComponent<RectTransform>()) rt->Compute(parent.rect, parent.toScreen, here.rect, here.toScreen);
  for (CanvasGroup* g : obj.GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. Blocking works the other way
    // round: once a group turns it off, nothing below can turn it on again.
    here.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    here.blocks = here.blocks && g->blocksRaycasts;
  }
  for (Graphic* g : obj.GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    if (draw) {
      UiDrawContext ctx;
      ctx.list = &list_;
      ctx.rect = here.rect;
      ctx.toScreen = here.toScreen;
      ctx.alpha = here.alpha;
      g->Populate(ctx);
    }
    if (g->raycastTarget && here.blocks) {
      const float det = glm::determinant(here.toScreen);
      // A widget scaled to nothing on either axis has a determinant of 0 and no inverse, so it
      // cannot be hit.
      if (std::abs(det) > 1e-12f) hits_.push_back({Ref<SceneObject>(obj), glm::inverse(here.toScreen), here.rect});
    }
  }
  // Children may be added by callbacks while drawing; walk a copy of the list.
  const std::vector<Transform*> children = node.children();
  for (Transform* child : children) Walk(*child, here, draw);
}

// With draw false only hits_ is remade; list_ keeps the quads of the last drawing build.
void UiSystem::Build(bool draw) {
  if (draw) list_.Clear();
  hits_.clear();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return c.IsEmpty(); });
  std::vector<Canvas*> order;
  for (const auto& c : canvases_)
    if (c->isActiveAndEnabled()) order.push_back(c.Get());
  // Canvases with equal sortingOrder stay in the order they were registered.
  std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* canvas : order) {
    // A canvas inside another canvas's tree is drawn by that tree's walk.
    bool nested = false;
    for (const Transform* t = canvas->transform().parent(); t && !nested; t = t->parent())
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    if (nested) continue;
    Visit root;
    root.rect = canvas->rootRect();
    root.toScreen = Affine2D(1.0f);
    // Reference units become pixels here: with a factor of 2, the point (100, 50) lands on pixel
    // (200, 100).
    const float s = canvas->ScaleFactor();
    root.toScreen[0][0] = s;
    root.toScreen[1][1] = s;
    root.alpha = 1.0f;
    root.blocks = true;
    // The canvas object itself stands for the screen: its own RectTransform is not applied.
    SceneObject& obj = canvas->gameObject();
    // Walk starts at the children, so the canvas object's own groups have to be applied here.
    for (CanvasGroup* g : obj.GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      root.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      root.blocks = root.blocks && g->blocksRaycasts;
    }
    const std::vector<Transform*> children = obj.transform().children();
    for (Transform* child : children) Walk(*child, root, draw);
  }
  if (draw) {
    std::erase_if(overlays_, [](const Ref<FPSDisplay>& d) { return d.IsEmpty(); });
    // Overlays come last, above every canvas, and add no hit areas.
    for (const auto& d : overlays_)
      if (d->isActiveAndEnabled()) d->Draw(list_);
  }
}

void UiSystem::Rebuild() {
  Build(true);
  listStale_ = false;
}

SceneObject* UiSystem::Raycast(const Vec2& p) {
  Build(false);
  // Read backwards, because the last area added is the topmost.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (it->object.IsEmpty()) continue;
    if (it->rect.Contains(Apply(it->toLocal, p))) return it->object.Get();
  }
  return nullptr;
}

// The climb stops at the canvas object, and a disabled Button is passed over in favour of one
// further up. Null gives null.
SceneObject* UiSystem::PressTarget(SceneObject* hit) const {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) break;
    if (Button* b = t->gameObject().GetComponent<Button>(); b && b->enabled()) return &t->gameObject();
  }
  return hit;
}

namespace {
template <class Hook>
void SendTo(SceneObject& target, Hook hook) {
  // A handler may destroy components or the whole object, so weak references are gathered first
  // and each is checked just before its call.
  std::vector<Ref<Component>> components;
  for (const auto& c : target.components()) components.emplace_back(c.get());
  for (const auto& c : components)
    if (Component* comp = c.Get(); comp && comp->isActiveAndEnabled()) hook(*comp);
}
}  // namespace

bool UiSystem::HandlePointer(const Pointer& pointer, PointerPhase phase) {
  PointerEvent ev;
  ev.pointerId = pointer.id;
  ev.position = pointer.position;
  ev.time = pointer.time;

  if (phase == PointerPhase::Began) {
    SceneObject* target = PressTarget(Raycast(pointer.position));
    if (!target) return false;
    // From here on the pointer belongs to this target, even when it slides off. A pointer that
    // began elsewhere has no entry, so its later phases return false.
    captured_[pointer.id] = Ref<SceneObject>(target);
    if (Button* b = target->GetComponent<Button>()) b->SetHeld(true, true);
    SendTo(*target, [&](Component& c) { c.OnPointerDown(ev); });
    return true;
  }

  auto it = captured_.find(pointer.id);
  if (it == captured_.end()) return false;
  SceneObject* target = it->second.Get();
  if (phase == PointerPhase::Moved || phase == PointerPhase::Stationary) {
    if (target)
      if (Button* b = target->GetComponent<Button>()) b->SetHeld(true, PressTarget(Raycast(pointer.position)) == target);
    return true;
  }

  // Ended or cancelled: the pointer is let go either way.
  captured_.erase(it);
  if (!target) return true;  // the widget went away meanwhile
  // Decided before any handler runs, since OnPointerUp may move or remove widgets. A cancelled
  // pointer gets its release but no click.
  const bool over = phase == PointerPhase::Ended && PressTarget(Raycast(pointer.position)) == target;
  if (Button* b = target->GetComponent<Button>()) b->SetHeld(false, false);
  Ref<SceneObject> keep(target);
  SendTo(*target, [&](Component& c) { c.OnPointerUp(ev); });
  // The target may have been destroyed by its own OnPointerUp, so keep is tested again.
  if (over && keep) SendTo(*keep, [&](Component& c) { c.OnPointerClick(ev); });
  return true;
}

bool UiSystem::Tap(const Vec2& p, int pointerId) {
  Pointer pointer;
  pointer.id = pointerId;
  pointer.position = p;
  pointer.phase = PointerPhase::Began;
  const bool taken = HandlePointer(pointer, PointerPhase::Began);
  pointer.phase = PointerPhase::Ended;
  HandlePointer(pointer, PointerPhase::Ended);
  return taken;
}

void UiSystem::Render(Scene& scene) {
  Renderer* renderer = scene.FindService<Renderer>();
  if (renderer && !rendererConnected_) {
    // Installed once; the renderer then reads through drawList(), which builds a stale list first.
    renderer->SetOverlayProvider([this]() -> const DrawList2D* { return &drawList(); });
    rendererConnected_ = true;
  }
  // Headless, nothing draws the list: building it every frame would be work for nobody.
  if (!renderer || renderer->isNull()) {
    listStale_ = true;
    return;
  }
  Build(true);
  listStale_ = false;
}

const DrawList2D& UiSystem::drawList() const {
  if (listStale_) {
    auto* self = const_cast<UiSystem*>(this);
    self->Build(true);
    self->listStale_ = false;
  }
  return list_;
}

Vec2 WidgetCenter(const SceneObject& object) {
  Rect r;
  Affine2D m;
  ComputeLayout(object, r, m);
  return Apply(m, r.center());
}

SceneObject* FindWidget(Scene& scene, const std::string& name) {
  for (SceneObject* o : scene.Objects())
    if (o->name == name && o->activeInHierarchy() && o->GetComponentInParent<Canvas>()) return o;
  return nullptr;
}

}  // namespace Eng
