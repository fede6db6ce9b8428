#pragma once
// The widget layer of a scene. Once a frame (before the renderer) it walks every canvas in
// hierarchy order and builds the 2D draw list; pointer presses reach it before the board
// (through Input's widget hook), and a press that lands on a raycast target is the widgets'
// alone. Presses, releases and clicks go to the components of the widget pressed: the
// nearest Button at or above the widget hit, else the widget itself.
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/RectTransform.h"

namespace Eng {

class Canvas;
class FPSDisplay;
class SceneObject;

class UiSystem : public SceneService {
 public:
  explicit UiSystem(Scene& scene);
  static UiSystem& Of(Scene& scene);

  // This frame's quads (built in Render, or now by Rebuild). With nothing to draw them (the
  // null renderer of a headless run) Render leaves the list to be built when it is read.
  const DrawList2D& drawList() const;
  void Rebuild();

  // The topmost raycast target under a screen point, or null.
  SceneObject* Raycast(const Vec2& screenPoint);

  // A pointer event; true when the widgets take it (press on a widget, or a later phase of
  // a pointer they took).
  bool HandlePointer(const Pointer& pointer, PointerPhase phase);
  // A press and release at one point, through the same path (tests, the script runner).
  bool Tap(const Vec2& screenPoint, int pointerId = 0);

  // Canvases and overlays put themselves here while enabled.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  void Register(FPSDisplay* display);
  void Unregister(FPSDisplay* display);

  // Connects to the scene's Input (made if needed) so that widgets see pointers first;
  // done when the system is made.
  void ConnectInput();

  void Render(Scene& scene) override;
  int Order() const override { return -50; }  // before the renderer reads the list

 private:
  struct Hit {
    Ref<SceneObject> object;
    Affine2D toLocal;
    Rect rect;
  };
  struct Visit {
    Rect rect;
    Affine2D toScreen;
    float alpha;
    bool blocks;
  };
  void Build(bool draw);
  void Walk(Transform& node, const Visit& parent, bool draw);
  SceneObject* PressTarget(SceneObject* hit) const;

  Scene& scene_;
  DrawList2D list_;
  bool listStale_ = false;  // Render skipped building the list: build it when it is read
  std::vector<Hit> hits_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<FPSDisplay>> overlays_;
  std::unordered_map<int, Ref<SceneObject>> captured_;
  bool rendererConnected_ = false;
};

// The screen centre of a widget object (its RectTransform's rectangle), for taps in tests.
Vec2 WidgetCenter(const SceneObject& object);
// An active object under any canvas whose name matches, or null.
SceneObject* FindWidget(Scene& scene, const std::string& name);

}  // namespace Eng
