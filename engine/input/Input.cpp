/*
 * Queues fed input events and turns them, once a frame, into pointer, button, key and wheel state,
 * calling the handlers of the objects pressed. The feed calls only store; BeforeFrame drops the
 * last frame's one-frame flags, runs the queue through Apply in order, then the tasks, and last
 * rebuilds the list that pointers() returns. Apply decides at the press who owns a pointer (widget
 * hook, then collider, then press fallback) and keeps that choice in a Held entry, which later
 * events with the same id follow. The getters read the result, so a feed shows only after the next
 * BeforeFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Eng {

namespace {

// One press from down to release or cancel. Who receives it is settled at the press and not asked
// again, so a pointer that slides elsewhere still reports to its first taker.
struct Held {
  Pointer pointer;
  bool ignored = false;  // the other source held the screen when this one was pressed
  bool widget = false;   // the widget hook took the press
  bool fallback = false;  // the press fallback chose the target
  Ref<SceneObject> target;
  // A finished entry stays listed for its frame but no longer matches its id, so a finger that
  // taps twice within one frame gets two entries.
  bool finished() const { return pointer.phase == PointerPhase::Ended || pointer.phase == PointerPhase::Cancelled; }
};

constexpr int kMouseButtons = 3;

// Both feeds and queries pass through here, so "Escape" and "escape" are one key. The cast to
// unsigned char is needed because std::tolower is undefined for negative char values.
KeyName Lower(KeyName k) {
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

}  // namespace

// The meaning of the fields depends on the kind: id is a pointer id for pointer events but a
// button number for MouseButton.
struct Input::Event {
  enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, Key, Wheel, MouseButton };
  Kind kind;
  int id = 0;
  Vec2 position{0.0f};
  bool flag = false;  // isMouse for PointerDown, down for Key and MouseButton
  float amount = 0.0f;
  KeyName key;
  double time = 0.0;

  // A time below zero counts as not given. The clock is read here, at feeding, so the stamp does
  // not shift to the later moment of dispatch.
  Event(Kind k, int i = 0, Vec2 p = Vec2(0.0f), bool f = false, double t = kNoEventTime)
      : kind(k), id(i), position(p), flag(f), time(t >= 0.0 ? t : Time::unscaledTime) {}
};

struct Input::Impl {
  std::vector<Event> queue;
  std::vector<std::function<void()>> tasks;
  std::vector<Held> held;  // in press order; finished ones stay for the frame they finish in
  std::vector<Pointer> view;
  // Entry 0 follows the mouse pointer's presses and releases; entries 1 and 2 are set straight
  // from MouseButton events.
  bool buttons[kMouseButtons] = {};
  bool buttonDown[kMouseButtons] = {};
  bool buttonUp[kMouseButtons] = {};
  Vec2 mouse{0.0f};
  float wheel = 0.0f;
  std::unordered_set<KeyName> keys, keysDown, keysUp;
  WidgetHook widgetHook;
  PressFallback pressFallback;
  const void* fallbackOwner = nullptr;

  // The result points into the held vector, so a push_back there invalidates it.
  Held* Find(int id) {
    for (Held& h : held)
      if (h.pointer.id == id && !h.finished()) return &h;
    return nullptr;
  }
  // Ignored presses do not count, so a press that was itself turned away cannot block the other
  // source.
  bool SourceHeld(bool mouse) const {
    for (const Held& h : held)
      if (!h.ignored && !h.finished() && h.pointer.isMouse == mouse) return true;
    return false;
  }
};

Input::Input(Scene&) : impl_(new Impl) {}
Input::~Input() { delete impl_; }

void Input::FeedPointerDown(int id, const Vec2& position, bool isMouse, double time) {
  impl_->queue.emplace_back(Event::Kind::PointerDown, id, position, isMouse, time);
}
void Input::FeedPointerMove(int id, const Vec2& position, double time) {
  impl_->queue.emplace_back(Event::Kind::PointerMove, id, position, false, time);
}
void Input::FeedTask(std::function<void()> task) { impl_->tasks.push_back(std::move(task)); }

// The false passed here says nothing about the source: moves and releases take isMouse from the
// press they belong to.
void Input::FeedPointerUp(int id, const Vec2& position, double time) {
  impl_->queue.emplace_back(Event::Kind::PointerUp, id, position, false, time);
}
// The zero position is only a filler; a cancelled pointer keeps the last position it had.
void Input::FeedPointerCancel(int id, double time) {
  impl_->queue.emplace_back(Event::Kind::PointerCancel, id, Vec2(0.0f), false, time);
}
void Input::FeedKey(const KeyName& key, bool down) {
  Event e(Event::Kind::Key);
  e.flag = down;
  e.key = Lower(key);
  impl_->queue.push_back(std::move(e));
}
void Input::FeedWheel(float delta) {
  Event e(Event::Kind::Wheel);
  e.amount = delta;
  impl_->queue.push_back(std::move(e));
}
void Input::FeedMouseButton(int button, bool down) {
  Event e(Event::Kind::MouseButton, button);
  e.flag = down;
  impl_->queue.push_back(std::move(e));
}

const std::vector<Pointer>& Input::pointers() const { return impl_->view; }

// A finger lifted this frame still counts, as its entry stays in the view until the next one.
int Input::touchCount() const {
  return static_cast<int>(std::count_if(impl_->view.begin(), impl_->view.end(),
                                        [](const Pointer& p) { return !p.isMouse; }));
}

bool Input::GetMouseButton(int b) const { return b >= 0 && b < kMouseButtons && impl_->buttons[b]; }
bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && impl_->buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && impl_->buttonUp[b]; }
Vec2 Input::mousePosition() const { return impl_->mouse; }
float Input::mouseScrollDelta() const { return impl_->wheel; }
bool Input::GetKey(const KeyName& key) const { return impl_->keys.count(Lower(key)) > 0; }
bool Input::GetKeyDown(const KeyName& key) const { return impl_->keysDown.count(Lower(key)) > 0; }
bool Input::GetKeyUp(const KeyName& key) const { return impl_->keysUp.count(Lower(key)) > 0; }

void Input::SetWidgetHook(WidgetHook hook) { impl_->widgetHook = std::move(hook); }

void Input::SetPressFallback(const void* owner, PressFallback fallback) {
  impl_->fallbackOwner = owner;
  impl_->pressFallback = std::move(fallback);
}

// The owner is compared first so that a late clear from an earlier owner does not remove the
// fallback a newer one has set.
void Input::ClearPressFallback(const void* owner) {
  if (impl_->fallbackOwner != owner) return;
  impl_->fallbackOwner = nullptr;
  impl_->pressFallback = nullptr;
}

namespace {

// The object of the nearest collider under a screen point, seen by the main camera.
bool PickObject(Scene& scene, const Vec2& screen, uint32_t eventMask, RaycastHit& hit) {
  Camera* cam = Camera::main(scene);
  PhysicsWorld* world = scene.FindService<PhysicsWorld>();
  if (!cam || !world) return false;
  const Ray ray = cam->ScreenPointToRay(screen);
  // The ray is as long as the gap between the clip planes: near 0.5 and far 100 give 99.5. The max
  // keeps it from going negative.
  const float reach = std::max(0.0f, cam->farClipPlane - cam->nearClipPlane);
  if (!world->Raycast(ray, hit, reach, eventMask & cam->cullingMask, TriggerQuery::Collide)) return false;
  if (!hit.gameObject && hit.collider) hit.gameObject = &hit.collider->gameObject();
  return hit.gameObject != nullptr;
}

PointerEvent MakeEvent(const Pointer& p, const Vec3& worldPoint) {
  PointerEvent e;
  e.pointerId = p.id;
  e.position = p.position;
  e.worldPoint = worldPoint;
  e.time = p.time;
  return e;
}

// Handlers may add components, destroy objects or deactivate them; each component is
// checked just before its call.
template <class F>
void SendToComponents(SceneObject& object, F&& call) {
  // The list is copied before any call because a handler that adds a component would change the
  // container being walked. A component added this way does not get the current event.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  for (const Ref<Component>& c : targets) {
    Component* comp = c.Get();
    if (comp && comp->isActiveAndEnabled()) call(*comp);
  }
}

}  // namespace

void Input::BeforeFrame(Scene& scene) {
  Impl& s = *impl_;
  std::fill(std::begin(s.buttonDown), std::end(s.buttonDown), false);
  std::fill(std::begin(s.buttonUp), std::end(s.buttonUp), false);
  s.keysDown.clear();
  s.keysUp.clear();
  s.wheel = 0.0f;
  // This must come before the reset below, which would turn Ended and Cancelled into Stationary
  // and make released pointers look held again.
  std::erase_if(s.held, [](const Held& h) { return h.finished(); });
  for (Held& h : s.held) {
    h.pointer.phase = PointerPhase::Stationary;
    h.pointer.deltaPosition = Vec2(0.0f);
  }

  // Feeds made by handlers during dispatch belong to the next frame.
  std::vector<Event> events;
  events.swap(s.queue);
  for (const Event& e : events) Apply(scene, e);
  std::vector<std::function<void()>> tasks;
  tasks.swap(s.tasks);
  for (auto& task : tasks) task();

  // The view is rebuilt last, so a handler or task that reads pointers() during dispatch still
  // sees the previous frame's list, while buttons and keys already show the new state.
  s.view.clear();
  for (const Held& h : s.held)
    if (!h.ignored) s.view.push_back(h.pointer);
}

void Input::Apply(Scene& scene, const Event& e) {
  Impl& s = *impl_;
  // Handlers run inside this function, but they cannot touch s.held (their feeds are
  // queued), so a Held* stays valid across their calls.
  // Called through a copy: a hook may replace itself (a screen closing) while it runs.
  auto hook = [&](const Pointer& p, PointerPhase phase) {
    WidgetHook h = s.widgetHook;
    return h && h(p, phase);
  };
  // Ends a press without a release: no OnPointerUp or OnPointerClick follows. An ignored press is
  // only marked, since the button state belongs to the press that was accepted.
  auto cancel = [&](Held& h) {
    h.pointer.phase = PointerPhase::Cancelled;
    if (h.ignored) return;
    if (h.pointer.isMouse) {
      s.buttons[0] = false;
      s.buttonUp[0] = true;
    }
    // A cancelled touch was not released by the player: the board hears nothing of it.
    if (h.widget) hook(h.pointer, PointerPhase::Cancelled);
  };

  switch (e.kind) {
    case Event::Kind::PointerDown: {
      // The old press is cancelled before the new one is set up, so a widget hears Cancelled
      // before the next Began and Find will match only the new entry.
      if (Held* old = s.Find(e.id)) {
        Log::Warning("Input: pointer " + std::to_string(e.id) + " pressed again without a release");
        cancel(*old);
      }
      Held h;
      h.pointer.id = e.id;
      h.pointer.position = e.position;
      h.pointer.phase = PointerPhase::Began;
      h.pointer.isMouse = e.flag;
      h.pointer.time = e.time;
      // The negation asks about the other source: a mouse press looks for held fingers and a
      // finger for a held mouse. Two fingers do not block each other.
      h.ignored = s.SourceHeld(!e.flag);
      if (e.flag) s.mouse = e.position;
      if (!h.ignored) {
        if (e.flag) {
          s.buttons[0] = true;
          s.buttonDown[0] = true;
        }
        if (hook(h.pointer, PointerPhase::Began)) {
          h.widget = true;
        } else {
          RaycastHit hit;
          if (PickObject(scene, e.position, eventMask, hit)) {
            h.target = hit.gameObject;
            const PointerEvent pe = MakeEvent(h.pointer, hit.point);
            SendToComponents(*hit.gameObject, [&](Component& c) { c.OnPointerDown(pe); });
          } else if (PressFallback fallback = s.pressFallback) {
            // The fallback fills this in; if it leaves it alone, the handlers get the world
            // origin.
            Vec3 point(0.0f);
            if (SceneObject* near = fallback(e.position, PointerPhase::Began, point)) {
              h.target = near;
              h.fallback = true;
              const PointerEvent pe = MakeEvent(h.pointer, point);
              SendToComponents(*near, [&](Component& c) { c.OnPointerDown(pe); });
            }
          }
        }
      }
      // Ignored presses are stored too, so that their moves and release find an entry whose flag
      // silences them.
      s.held.push_back(std::move(h));
      break;
    }
    case Event::Kind::PointerMove: {
      Held* h = s.Find(e.id);
      if (!h) {
        if (e.id == 0) s.mouse = e.position;  // the mouse moving with no button held
        break;
      }
      // Deltas add up over the frame: moves from x 10 to 14 and then to 20 give 4 + 6 = 10.
      h->pointer.deltaPosition += e.position - h->pointer.position;
      h->pointer.position = e.position;
      h->pointer.time = e.time;
      // A pointer pressed and moved in one frame stays Began, so code polling the phase does not
      // miss the press.
      if (h->pointer.phase != PointerPhase::Began) h->pointer.phase = PointerPhase::Moved;
      if (h->pointer.isMouse) s.mouse = e.position;
      if (!h->ignored && h->widget) hook(h->pointer, PointerPhase::Moved);
      break;
    }
    case Event::Kind::PointerUp: {
      Held* h = s.Find(e.id);
      if (!h) break;  // the release of a press never seen
      h->pointer.deltaPosition += e.position - h->pointer.position;
      h->pointer.position = e.position;
      h->pointer.time = e.time;
      // A press and release within one frame shows in the view as Ended only; for the mouse,
      // buttonDown and buttonUp are then both set.
      h->pointer.phase = PointerPhase::Ended;
      if (h->pointer.isMouse) s.mouse = e.position;
      if (h->ignored) break;
      if (h->pointer.isMouse) {
        s.buttons[0] = false;
        s.buttonUp[0] = true;
      }
      if (h->widget) {
        hook(h->pointer, PointerPhase::Ended);
        break;
      }
      SceneObject* target = h->target.Get();
      if (!target) break;  // pressed on nothing, or the object is gone
      RaycastHit hit;
      // A click needs the release to land on the object that was pressed. The fallback is asked
      // again only when it chose the target and no other object lies under the release point.
      bool over = PickObject(scene, h->pointer.position, eventMask, hit) && hit.gameObject == target;
      if (!over && h->fallback && !hit.gameObject)
        if (PressFallback fallback = s.pressFallback) over = fallback(h->pointer.position, PointerPhase::Ended, hit.point) == target;
      const PointerEvent pe = MakeEvent(h->pointer, over ? hit.point : Vec3(0.0f));
      // The up goes to the pressed object even when the pointer was released elsewhere; the world
      // point is then zero.
      SendToComponents(*target, [&](Component& c) { c.OnPointerUp(pe); });
      // An up handler may have destroyed the object.
      if (over && h->target.Get()) SendToComponents(*target, [&](Component& c) { c.OnPointerClick(pe); });
      break;
    }
    case Event::Kind::PointerCancel:
      if (Held* h = s.Find(e.id)) {
        h->pointer.time = e.time;
        cancel(*h);
      }
      break;
    case Event::Kind::Key:
      if (e.flag) {
        // A key pressed and released within one frame is in both keysDown and keysUp, though
        // GetKey is already false. A release with no press before it sets nothing.
        if (s.keys.insert(e.key).second) s.keysDown.insert(e.key);  // key repeat is no new press
      } else if (s.keys.erase(e.key) > 0) {
        s.keysUp.insert(e.key);
      }
      break;
    case Event::Kind::Wheel:
      s.wheel += e.amount;
      break;
    case Event::Kind::MouseButton:
      if (e.id == 0) {
        // The left button is the mouse pointer, pressed where the mouse last was.
        const Event pe(e.flag ? Event::Kind::PointerDown : Event::Kind::PointerUp, 0, s.mouse, true, e.time);
        // This recurses one level only, as the new event is a pointer kind. It gives the left
        // button the same widget, collider and click handling as a fed pointer.
        Apply(scene, pe);
      } else if (e.id > 0 && e.id < kMouseButtons) {
        // Edges come from comparing with the stored state, so they must be worked out before it is
        // overwritten; a repeated down sets no second edge.
        if (e.flag && !s.buttons[e.id]) s.buttonDown[e.id] = true;
        if (!e.flag && s.buttons[e.id]) s.buttonUp[e.id] = true;
        s.buttons[e.id] = e.flag;
      }
      break;
  }
}

}  // namespace Eng
