// Pointer dispatch on a board-sized scene, and the animator system over many characters.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace {

using namespace Eng;

// Gives each tile a click handler, so a tap has a receiver to be delivered to.
struct Counter : Component {
  int clicks = 0;
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

// A tap (press and release in one frame) on an n x n board of tiles seen from above at
// an angle, the whole frame included.
void BM_TapOnBoard(benchmark::State& state) {
  Time::Reset();
  Log::SetQuiet(true);
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  SceneObject& camObj = scene.CreateObject("Main Camera");
  camObj.tag = "MainCamera";
  // The camera's offset grows with the board to keep it in view: for n = 8 it stands at (4, 9.6,
  // -4.8), pitched by 55 degrees.
  camObj.transform().SetPosition(Vec3(n * 0.5f, n * 1.2f, -n * 0.6f));
  camObj.transform().SetEulerAngles(Vec3(55, 0, 0));
  Camera& cam = camObj.AddComponent<Camera>();
  for (int x = 0; x < n; ++x)
    for (int z = 0; z < n; ++z) {
      SceneObject& t = scene.CreateObject("Tile");
      t.transform().SetPosition(Vec3(x, 0, z));
      t.AddComponent<BoxCollider>().size = Vec3(1, 0.2f, 1);
      t.AddComponent<Counter>();
    }
  Input& input = scene.Service<Input>();
  // One untimed frame runs before the camera is used to project the tap point.
  scene.Step(1.0f / 60.0f);
  // The tap aims at the top of a middle tile: 0.1 is half the collider's height of 0.2. The
  // division is integral, so n = 8 gives (4, 0.1, 4), a tile's centre.
  const Vec2 p = Vec2(cam.WorldToScreenPoint(Vec3(n / 2, 0.1f, n / 2)));
  for (auto _ : state) {
    // Press and release carry the same pointer id and are both queued before the step, so a single
    // frame handles the whole tap.
    input.FeedPointerDown(1, p, false);
    input.FeedPointerUp(1, p);
    scene.Step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TapOnBoard)->Arg(8)->Arg(16)->Arg(32);

// One frame of the animator system with many animators running the character's machine.
void BM_AnimatorFrame(benchmark::State& state) {
  Time::Reset();
  Log::SetQuiet(true);
  // One controller is shared by all the animators, so its parameters, states and transitions are
  // set up once, before it is handed out.
  auto c = std::make_shared<AnimatorController>("Character");
  c->AddBool("walk");
  for (const char* t : {"idle", "push", "win", "die"}) c->AddTrigger(t);
  c->AddState("Idle", 1.0f, true);
  c->AddState("Walk", 0.8f, true);
  c->AddState("Push", 1.2f);
  c->AddState("Die", 1.5f);
  c->AddTransition("Idle", "Walk").WhenBool("walk", true);
  c->AddTransition("Walk", "Idle").WhenBool("walk", false);
  // No parameter guards this transition; Push goes back to Idle on its exit time alone. The loop
  // below sets no trigger, so the timed frames only switch between Idle and Walk.
  c->AddTransition("Push", "Idle").ExitTime(1.0f);
  c->AddAnyStateTransition("Push").WhenTrigger("push");
  c->AddAnyStateTransition("Die").WhenTrigger("die");
  c->AddAnyStateTransition("Idle").WhenTrigger("idle");
  Scene scene;
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    Animator& a = scene.CreateObject("Agent").AddComponent<Animator>();
    a.SetController(c);
    animators.push_back(&a);
  }
  scene.Step(1.0f / 60.0f);
  int frame = 0;
  for (auto _ : state) {
    // Flips every 30 frames, so transitions are part of the cost: frames 1 to 29 walk, 30 to 59
    // stand, 60 to 89 walk again.
    const bool walk = (++frame / 30) % 2 == 0;
    for (Animator* a : animators) a->SetBool("walk", walk);
    scene.Step(1.0f / 60.0f);
  }
  // An item is one animator in one frame, which makes the runs with 10 and 200 animators
  // comparable.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(10)->Arg(200);

}  // namespace
