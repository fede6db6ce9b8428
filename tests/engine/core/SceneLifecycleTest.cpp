/*
 * Runs small scenes through Scene::Step and checks which component callbacks arrive, in what order
 * and in which frame. Recorder components append "id:callback" strings through g_calls to the
 * fixture's list, which a test compares and clears between phases. The fixture resets the shared
 * clock first, because the expected FixedUpdate calls depend on time carried from one frame to the
 * next. Further tests cover refs to destroyed targets, reparenting, and activity answers compared
 * with a plain walk up the parents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Eng;

namespace {

// Points at the running fixture's list, since a Recorder has no other link to the test. It is null
// outside a SceneTest, so Log checks it before writing.
std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Log(const char* what) {
    if (g_calls) g_calls->push_back(id + ":" + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    g_calls = &calls;
  }
  // The list dies with the fixture, so the pointer is dropped before it can dangle.
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(SceneTest, FrameOrderFromCreationToDestruction) {
  Scene scene;
  SceneObject& o = scene.CreateObject("a");
  o.AddComponent<Recorder>("a");
  // Both calls come from AddComponent itself, before any frame has run; Start waits for the first
  // Step.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  calls.clear();
  // 1/60 s does not reach a 0.02 s fixed step on the first frame; the second does.
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
  calls.clear();
  // Two frames make 0.0333 s, enough for one 0.02 s step, and 0.0133 s carries over.
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
  calls.clear();
  scene.Destroy(o);
  EXPECT_TRUE(o.IsAlive()) << "destroy waits for the end of the frame";
  scene.Step(1.0f / 60.0f);
  // Checks the last call alone, so whatever else runs in the object's final frame is left open.
  EXPECT_EQ(calls.back(), "a:OnDestroy");
  EXPECT_EQ(scene.objectCount(), 0);
}

TEST_F(SceneTest, InactiveObjectsGetNoFrameCallsAndStartWaitsForActivation) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("p");
  SceneObject& child = scene.CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  // Drops Awake, OnEnable and the OnDisable caused by the parent, so the next check sees the frame
  // alone.
  calls.clear();
  // Long enough for two fixed steps, so an empty list shows that FixedUpdate is withheld as well
  // as Update.
  scene.Step(0.05f);
  EXPECT_TRUE(calls.empty());
  parent.SetActive(true);
  scene.Step(1.0f / 60.0f);
  // 0.05 s left 0.01 s toward the next fixed step, so this frame runs one
  EXPECT_EQ(calls, (std::vector<std::string>{"c:OnEnable", "c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"}));
}

TEST_F(SceneTest, DeactivatingSendsDisableOnceThroughTheSubtree) {
  Scene scene;
  SceneObject& a = scene.CreateObject("a");
  SceneObject& b = scene.CreateObject("b", &a.transform());
  b.AddComponent<Recorder>("b");
  SceneObject& c = scene.CreateObject("c", &b.transform());
  c.AddComponent<Recorder>("c");
  // Turned off by its own flag, c must stay off when a comes back, so neither list below names it.
  c.SetActive(false);
  calls.clear();
  a.SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:OnDisable"}));  // c was off already
  calls.clear();
  a.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:OnEnable"}));
}

TEST_F(SceneTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
  Scene scene;
  SceneObject& level = scene.CreateObject("level");
  SceneObject& tile = scene.CreateObject("tile", &level.transform());
  Recorder& r = tile.AddComponent<Recorder>("t");
  Ref<SceneObject> tileRef(tile);
  Ref<Recorder> compRef(r);
  // Converting to a ref of the base type must keep following the same target, so this one has to
  // empty along with compRef.
  Ref<Component> baseRef = compRef;
  ASSERT_TRUE(tileRef);
  scene.DestroyImmediate(level);
  EXPECT_FALSE(tileRef) << "children go with their parent";
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(baseRef);
  EXPECT_EQ(compRef.Get(), nullptr);
  scene.Step(0.016f);  // memory is released here; the refs must stay empty
  EXPECT_EQ(tileRef, nullptr);
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
  Scene scene;
  SceneObject& o = scene.CreateObject("o");
  Recorder& r = o.AddComponent<Recorder>("r");
  Ref<Recorder> ref(r);
  // Naming the component instead of its object removes just that component; the next Step has
  // carried it out by its end.
  scene.Destroy(r);
  scene.Step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(o.IsAlive());
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST_F(SceneTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    // Limits the spawner to one object; another spawn in the second frame would add its own Awake
    // and OnEnable to the list.
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      scene().CreateObject("late").AddComponent<Recorder>("late");
    }
  };
  Scene scene;
  scene.CreateObject("s").AddComponent<Spawner>();
  scene.Step(0.016f);
  // The newcomer misses the rest of this frame: even LateUpdate, which follows Update, does not
  // reach it before its Start.
  EXPECT_EQ(calls, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  calls.clear();
  // 0.016 + 0.016 = 0.032 s passes one 0.02 s step, hence the FixedUpdate in this frame and none
  // in the last.
  scene.Step(0.016f);
  EXPECT_EQ(calls, (std::vector<std::string>{"late:Start", "late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

TEST_F(SceneTest, FixedStepsFollowTheScaledClock) {
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  Scene scene;
  Counter& c = scene.CreateObject("c").AddComponent<Counter>();
  for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_EQ(c.fixed, 50);  // one second of 0.02 s steps
  Time::timeScale = 0.5f;
  // At half speed these 60 frames add 0.5 s of scaled time, which is 25 steps on top of the 50.
  for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_EQ(c.fixed, 75);
}

TEST_F(SceneTest, ReparentingKeepsWorldPoseUnlessAsked) {
  Scene scene;
  SceneObject& p = scene.CreateObject("p");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetEulerAngles({0, 90, 0});
  SceneObject& c = scene.CreateObject("c");
  c.transform().SetPosition({10, 0, 5});
  c.transform().SetParent(&p.transform(), true);
  EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(10, 0, 5)), 0.0f, 1e-5f);
  // yaw 90 turns +z to +x, so the world point 5 ahead of p (on +z) is local -x
  EXPECT_NEAR(glm::distance(c.transform().localPosition(), Vec3(-5, 0, 0)), 0.0f, 1e-5f);
  SceneObject& d = scene.CreateObject("d");
  d.transform().SetLocalPosition({0, 0, 1});
  // With false the local pose is kept and the world pose moves: local (0, 0, 1) turns to (1, 0, 0)
  // under yaw 90, and p's position makes it (11, 0, 0).
  d.transform().SetParent(&p.transform(), false);
  EXPECT_NEAR(glm::distance(d.transform().position(), Vec3(11, 0, 0)), 0.0f, 1e-5f);
  EXPECT_EQ(p.transform().Find("d"), &d.transform());
}

}  // namespace

namespace {

// Whether an object is active in its hierarchy, asked the long way round.
bool ActiveByWalking(const SceneObject& o) {
  // Starts at the object itself, so its own flag counts too; one inactive link anywhere up the
  // chain settles the answer.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

// activeInHierarchy keeps its answers between changes; after each change anywhere in the
// tree (an object's own activity, a new parent, an object destroyed) every answer is right.
TEST(SceneLifecycle, ActiveInHierarchyFollowsEveryChangeOfTheTree) {
  Scene scene;
  SceneObject& root = scene.CreateObject("root");
  SceneObject& mid = scene.CreateObject("mid");
  SceneObject& leaf = scene.CreateObject("leaf");
  SceneObject& other = scene.CreateObject("other");
  mid.transform().SetParent(&root.transform());
  leaf.transform().SetParent(&mid.transform());
  const std::vector<SceneObject*> all = {&root, &mid, &leaf, &other};
  // The steps run in order on one tree and each builds on the state left by the one before, so
  // reordering them changes what they test.
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the root goes inactive", [&] { root.SetActive(false); }},
      {"the leaf moves under another parent", [&] { leaf.transform().SetParent(&other.transform()); }},
      {"that parent goes inactive", [&] { other.SetActive(false); }},
      {"the leaf goes back under the inactive root", [&] { leaf.transform().SetParent(&mid.transform()); }},
      {"the root comes back", [&] { root.SetActive(true); }},
      {"the middle goes inactive", [&] { mid.SetActive(false); }},
      {"the leaf leaves every parent", [&] { leaf.transform().SetParent(nullptr); }},
      {"the middle comes back and the leaf returns", [&] {
         // Two changes with no question between them, so the answer must take in both at once.
         mid.SetActive(true);
         leaf.transform().SetParent(&mid.transform());
       }},
  };
  // Checks the untouched tree first, so that a later mismatch belongs to the step it names.
  for (SceneObject* o : all) EXPECT_EQ(o->activeInHierarchy(), ActiveByWalking(*o)) << o->name;
  for (const auto& step : steps) {
    // Asked before each change too, so that a kept answer is there to go stale.
    for (SceneObject* o : all) (void)o->activeInHierarchy();
    step.change();
    for (SceneObject* o : all) EXPECT_EQ(o->activeInHierarchy(), ActiveByWalking(*o)) << step.what << ": " << o->name;
  }
  // The steps must end with leaf active; otherwise the false after the destruction below would
  // prove nothing.
  EXPECT_TRUE(leaf.activeInHierarchy());
  scene.DestroyImmediate(mid);
  EXPECT_FALSE(leaf.activeInHierarchy()) << "destroyed with its parent";
  EXPECT_TRUE(root.activeInHierarchy());
}

}  // namespace
