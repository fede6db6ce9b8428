#pragma once
// Pointers (mouse and touch share one model), keys and the wheel. Platforms and tests feed
// events through the same calls; the Input service turns them into per-frame state at the
// start of each frame and dispatches presses and releases to widgets first, then to the
// object of the nearest collider under the pointer.
//
// This header is the contract between the platform layer and the rest; extend it, keep
// what is here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/SceneService.h"

namespace Eng {

class Scene;
class SceneObject;

enum class PointerPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Pointer {
  int id = 0;  // mouse: 0 (left button); fingers: 1 + SDL finger index
  Vec2 position{0.0f};  // pixels, origin bottom-left
  Vec2 deltaPosition{0.0f};
  PointerPhase phase = PointerPhase::Began;
  bool isMouse = true;
  double time = 0.0;  // of its latest event (see PointerEvent::time)
};

// Keys by name: "a".."z", "0".."9", "space", "escape", "return", "left", "right", "up",
// "down", "f1".."f12", "minus", "equals", "plus" (SDL key names lower-cased).
using KeyName = std::string;

class Input : public SceneService {
 public:
  explicit Input(Scene& scene);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- feeding (platform, script runner, tests); applied in order at the next frame's
  // start. Ids: 0 is the mouse's left button, fingers are 1 and up. The mouse and the
  // fingers take turns: a press from one while the other is held is ignored with all that
  // follows it, so a touch that the system also reports as a mouse click fires once.
  // `time` is when the event happened on the platform's clock (PointerEvent::time); an
  // event without one is stamped with the game's real time as it is fed.
  void FeedPointerDown(int id, const Vec2& position, bool isMouse = true, double time = kNoEventTime);
  void FeedPointerMove(int id, const Vec2& position, double time = kNoEventTime);
  void FeedPointerUp(int id, const Vec2& position, double time = kNoEventTime);
  void FeedPointerCancel(int id, double time = kNoEventTime);
  void FeedKey(const KeyName& key, bool down);
  void FeedWheel(float delta);
  // Mouse buttons by number (0 left, 1 right, 2 middle) at the last mouse position. Only
  // the left button is a pointer; the others are state for GetMouseButton.
  void FeedMouseButton(int button, bool down);
  // Work done where the next frame hands out what was fed (after the events fed before
  // it): a tap acted out again lands in the frame exactly as a finger's would.
  void FeedTask(std::function<void()> task);

  // --- state of the current frame
  const std::vector<Pointer>& pointers() const;  // touches and the mouse button while held
  int touchCount() const;                        // pointers that are fingers
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const;
  float mouseScrollDelta() const;
  bool GetKey(const KeyName& key) const;
  bool GetKeyDown(const KeyName& key) const;
  bool GetKeyUp(const KeyName& key) const;

  // Widgets register a hit test: given a pointer press at a screen point, return true to
  // take it (the board then gets nothing for that pointer). A pointer the hook took comes
  // back to it with Moved, Ended or Cancelled; the hook's answer then does not matter.
  using WidgetHook = std::function<bool(const Pointer&, PointerPhase)>;
  void SetWidgetHook(WidgetHook hook);

  // A press that lands on no collider may still be meant for something beside it (a
  // fingertip is wider than the gap between two tiles): the fallback, given the press's
  // screen point (phase Began), names the object that takes it instead, with the world point
  // it is taken at, or returns null. The release of such a press goes to that object as to
  // one pressed on directly, when the fallback names it again for the release point (phase
  // Ended). One fallback at a time: each owner sets and clears its own.
  using PressFallback = std::function<SceneObject*(const Vec2& screen, PointerPhase phase, Vec3& worldPoint)>;
  void SetPressFallback(const void* owner, PressFallback fallback);
  void ClearPressFallback(const void* owner);

  // Only colliders on these layers receive pointer presses (and only those the main
  // camera's culling mask shows). Triggers are hit too.
  uint32_t eventMask = 0xFFFFFFFFu & ~(1u << 2);

  void BeforeFrame(Scene& scene) override;
  int Order() const override { return -100; }

 private:
  struct Impl;
  struct Event;
  void Apply(Scene& scene, const Event& e);
  Impl* impl_;
};

}  // namespace Eng
