/*
 * Runs Animator components inside a real Scene and checks the state machine they play from an
 * AnimatorController: parameters, triggers, exit times, any-state transitions and the order of
 * work in a frame. The fixture owns the scene and gathers warning lines, while Make and Frames
 * build an animator and step it. Setting a parameter changes no state by itself; the transition is
 * taken on a later step, so a test sets, steps and then looks. Some tests call Advance on the
 * animator instead, to use steps that are not whole frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Eng;

namespace {

// Frame counts below convert with this: 45 frames are 0.75 s, 72 frames are 1.2 s.
constexpr float kFrame = 1.0f / 60.0f;

// A character much like the game's: bool "walk", triggers "idle", "push", "win", "die".
std::shared_ptr<AnimatorController> CharacterController() {
  auto c = std::make_shared<AnimatorController>("Character");
  c->AddBool("walk");
  for (const char* t : {"idle", "push", "win", "die"}) c->AddTrigger(t);
  // The first state added is where an animator starts unless SetDefaultState names another, so
  // Idle has to stay first.
  c->AddState("Idle", 1.0f, true);
  c->AddState("Walk", 0.8f, true);
  c->AddState("Push", 1.2f);
  c->AddState("Win", 2.0f);
  // Win and Die have no transitions of their own, so only an any-state trigger leads out of them.
  c->AddState("Die", 1.5f);
  c->AddTransition("Idle", "Walk").WhenBool("walk", true);
  c->AddTransition("Walk", "Idle").WhenBool("walk", false);
  c->AddTransition("Idle", "Win").WhenTrigger("win");
  // There is no condition here: Push goes back to Idle as soon as its 1.2 s have played.
  c->AddTransition("Push", "Idle").ExitTime(1.0f);
  // Any-state transitions are tried before a state's own, even though they are added last here.
  c->AddAnyStateTransition("Push").WhenTrigger("push");
  c->AddAnyStateTransition("Die").WhenTrigger("die");
  c->AddAnyStateTransition("Idle").WhenTrigger("idle");
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is shared by the whole process, so without a reset a test would begin at the time
    // the previous one reached.
    Time::Reset();
    Log::SetQuiet(true);
    // The callback holds the fixture's address, so TearDown has to remove it before warnings_ is
    // destroyed. Only warnings are kept, which lets tests compare exact counts.
    listener_ = Log::AddListener([this](Log::Level level, const std::string& line) {
      if (level == Log::Level::Warning) warnings_.push_back(line);
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    Log::SetQuiet(false);
  }
  // The scene owns the component, so the reference is good only while its object exists. The
  // controller is assigned here, after AddComponent, and the default state can be read before any
  // frame has run.
  Animator& Make(std::shared_ptr<const AnimatorController> c, const std::string& name = "Character") {
    Animator& a = scene_.CreateObject(name).AddComponent<Animator>();
    a.SetController(std::move(c));
    return a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_.Step(kFrame);
  }
  std::string State(const Animator& a) const { return a.GetCurrentAnimatorStateInfo(0).name; }

  Scene scene_;
  std::vector<std::string> warnings_;
  int listener_ = 0;
};

TEST_F(AnimatorTest, StartsInDefaultStateWithDefaultParameters) {
  auto c = CharacterController();
  c->AddBool("armed", true);
  c->SetDefaultState("Walk");
  Animator& a = Make(c);
  // No step has run yet: assigning the controller is enough to enter the default state and load
  // the parameter defaults.
  EXPECT_EQ(State(a), "Walk");
  EXPECT_TRUE(a.GetBool("armed"));
  EXPECT_FALSE(a.GetBool("walk"));
  EXPECT_FALSE(a.IsTriggerSet("die"));
}

TEST_F(AnimatorTest, BoolDrivesTransitionsBothWays) {
  Animator& a = Make(CharacterController());
  a.SetBool("walk", true);
  Frames(1);
  EXPECT_EQ(State(a), "Walk");
  Frames(5);
  EXPECT_EQ(State(a), "Walk") << "a bool is a level, not an event: it keeps the state";
  a.SetBool("walk", false);
  Frames(1);
  EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
  Animator& a = Make(CharacterController());
  a.SetBool("walk", true);
  Frames(1);
  ASSERT_EQ(State(a), "Walk");
  // "win" leads only out of Idle: while walking it waits.
  a.SetTrigger("win");
  Frames(10);
  EXPECT_EQ(State(a), "Walk");
  EXPECT_TRUE(a.IsTriggerSet("win"));

  a.SetBool("walk", false);
  // A step takes one transition at most. This one goes from Walk to Idle, and the waiting "win" is
  // acted on only in the next.
  Frames(1);
  EXPECT_EQ(State(a), "Idle");
  Frames(1);
  EXPECT_EQ(State(a), "Win");
  EXPECT_FALSE(a.IsTriggerSet("win")) << "taking the transition consumes the trigger";
}

TEST_F(AnimatorTest, OnlyTheTakenTransitionsTriggersAreConsumed) {
  Animator& a = Make(CharacterController());
  a.SetTrigger("push");
  a.SetTrigger("win");  // Idle -> Win exists too, but any-state transitions come first
  Frames(1);
  EXPECT_EQ(State(a), "Push");
  EXPECT_FALSE(a.IsTriggerSet("push"));
  // The losing trigger is still pending, so it would take Idle to Win once Push has played out.
  EXPECT_TRUE(a.IsTriggerSet("win"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
  Animator& a = Make(CharacterController());
  a.SetTrigger("push");
  a.ResetTrigger("push");
  Frames(3);
  EXPECT_EQ(State(a), "Idle");
  // Setting twice before a frame is still one trigger: one transition takes it.
  a.SetTrigger("die");
  a.SetTrigger("die");
  Frames(1);
  EXPECT_EQ(State(a), "Die");
  EXPECT_FALSE(a.IsTriggerSet("die"));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateAndWinOverLocalOnes) {
  struct Case {
    const char* from;
    // The lambdas below capture nothing, so they convert to a plain function pointer.
    void (*reach)(Animator&);
  };
  const Case cases[] = {
      {"Idle", [](Animator&) {}},
      {"Walk", [](Animator& a) { a.SetBool("walk", true); }},
      {"Win", [](Animator& a) { a.SetTrigger("win"); }},
  };
  // Each pass adds another character to the same scene. Earlier ones go on stepping, but only the
  // newest is looked at.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Animator& a = Make(CharacterController());
    c.reach(a);
    Frames(1);
    ASSERT_EQ(State(a), c.from);
    // Walk -> Idle holds as well once "walk" is false; "die" from any state still wins.
    a.SetBool("walk", false);
    a.SetTrigger("die");
    Frames(1);
    EXPECT_EQ(State(a), "Die");
  }
}

TEST_F(AnimatorTest, AnyStateTransitionIntoThePlayingStateWaitsUnlessAllowed) {
  Animator& a = Make(CharacterController());
  // Half a second in Idle makes the check on stateTime meaningful: a restart would put it back to
  // 0, well under 0.4.
  Frames(30);
  a.SetTrigger("idle");  // already in Idle: no restart, the trigger stays
  Frames(1);
  EXPECT_EQ(State(a), "Idle");
  EXPECT_GT(a.stateTime(), 0.4f) << "Idle was not restarted";
  EXPECT_TRUE(a.IsTriggerSet("idle"));
  a.ResetTrigger("idle");

  auto c = CharacterController();
  c->AddTrigger("again");
  // ToSelf belongs to this transition alone. The controller's other any-state transition into Idle
  // still waits for its own trigger, "idle", and still may not restart the state.
  c->AddAnyStateTransition("Idle").WhenTrigger("again").ToSelf();
  Animator& b = Make(c, "Other");
  Frames(30);
  b.SetTrigger("again");
  Frames(1);
  EXPECT_EQ(State(b), "Idle");
  // Exactly zero, not one frame: the step that takes a transition enters the new state at time 0,
  // and time is added from the next step on.
  EXPECT_FLOAT_EQ(b.stateTime(), 0.0f) << "restarted";
  EXPECT_FALSE(b.IsTriggerSet("again"));
}

TEST_F(AnimatorTest, StateLengthAndNormalizedTimeOnLayerZero) {
  Animator& a = Make(CharacterController());
  a.SetTrigger("die");
  Frames(1);
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Die"));
  EXPECT_FLOAT_EQ(info.length, 1.5f);
  EXPECT_FALSE(info.loop);
  // Die was entered at time 0, so 45 frames give 0.75 / 1.5 = 0.5. With the 90 below, 135 frames
  // are 2.25 s, or 1.5 lengths.
  Frames(45);  // 0.75 s
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
  Frames(90);  // a one-shot state with no way out holds and its time runs past 1
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3f);
  EXPECT_EQ(State(a), "Die");

  // Asking for a layer other than 0 yields an empty info with length 0 rather than an error.
  const AnimatorStateInfo other = a.GetCurrentAnimatorStateInfo(1);
  EXPECT_TRUE(other.name.empty());
  EXPECT_EQ(other.length, 0.0f);
}

// A routine sets a trigger and reads the length at once (the death sequence does this with
// the guard's "defeat"): it sees the state it was in; the new state is visible to the
// routine's next frame and already to LateUpdate of the same frame.
TEST_F(AnimatorTest, TransitionsHappenAfterRoutinesAndBeforeLateUpdate) {
  auto c = std::make_shared<AnimatorController>("Guard");
  c->AddTrigger("defeat");
  c->AddState("Watch", 2.0f, true);
  c->AddState("Defeat", 3.0f);
  c->AddAnyStateTransition("Defeat").WhenTrigger("defeat");

  struct Reader : Component {
    // Both pointers are filled in after AddComponent and must be set before the first step,
    // because LateUpdate uses them unchecked.
    Animator* animator = nullptr;
    std::vector<std::string>* log = nullptr;
    // Minus one marks a value the routine never wrote, so it can't be mistaken for a state of
    // length 0.
    float lengthAtTrigger = -1.0f, lengthNextFrame = -1.0f;
    // Frame 1 runs up to the first wait. Frame 2 sets the trigger and still reads Watch's 2.0,
    // though that frame's LateUpdate already sees Defeat. Frame 3 reads 3.0.
    Routine Run() {
      co_await NextFrame{};
      animator->SetTrigger("defeat");
      lengthAtTrigger = animator->GetCurrentAnimatorStateInfo(0).length;
      co_await NextFrame{};
      lengthNextFrame = animator->GetCurrentAnimatorStateInfo(0).length;
    }
    void Start() override { StartRoutine(Run()); }
    void LateUpdate() override { log->push_back(animator->GetCurrentAnimatorStateInfo(0).name); }
  };
  std::vector<std::string> late;
  Animator& guard = Make(c, "Guard");
  Reader& r = scene_.CreateObject("Agent").AddComponent<Reader>();
  r.animator = &guard;
  r.log = &late;
  Frames(3);
  EXPECT_FLOAT_EQ(r.lengthAtTrigger, 2.0f);
  EXPECT_FLOAT_EQ(r.lengthNextFrame, 3.0f);
  ASSERT_EQ(late.size(), 3u);
  EXPECT_EQ(late[0], "Watch");
  EXPECT_EQ(late[1], "Defeat");
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayOut) {
  Animator& a = Make(CharacterController());
  a.SetTrigger("push");
  Frames(1);
  ASSERT_EQ(State(a), "Push");
  // Push was entered at time 0 by the frame above, so the 72nd frame after it is the one that
  // reaches 1.2 s.
  Frames(71);  // 1.183 s of 1.2 s
  EXPECT_EQ(State(a), "Push");
  Frames(1);
  EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopComesRoundEveryPass) {
  auto c = std::make_shared<AnimatorController>("Loop");
  c->AddBool("stop");
  c->AddState("Spin", 1.0f, true);
  c->AddState("Rest", 1.0f);
  // On a loop the exit point recurs in every pass: at 0.5 s, 1.5 s, 2.5 s and so on. The condition
  // must hold too when it is reached.
  c->AddTransition("Spin", "Rest").WhenBool("stop", true).ExitTime(0.5f);

  Animator& a = Make(c);
  a.Advance(1.2f);  // second pass, before its middle
  a.SetBool("stop", true);
  // The exit point at 0.5 s went by while "stop" was false, and having passed it once doesn't
  // count later. The next chance is at 1.5 s.
  a.Advance(0.1f);  // 1.3
  EXPECT_EQ(State(a), "Spin");
  a.Advance(0.25f);  // 1.55
  EXPECT_EQ(State(a), "Rest");

  // One long step over the end of a pass still counts as reaching the exit point.
  Animator& b = Make(c, "Long");
  b.Advance(0.3f);
  b.SetBool("stop", true);
  // The step ends only 0.1 into the second pass, below 0.5, so comparing the end position alone
  // would miss the exit. What counts is that going from 0.3 to 1.1 crosses 0.5.
  b.Advance(0.8f);  // 1.1: past the exit point of the first pass
  EXPECT_EQ(State(b), "Rest");
}

TEST_F(AnimatorTest, ZeroLengthStateWithExitTimeLeavesOnTheNextStep) {
  auto c = std::make_shared<AnimatorController>("Blink");
  c->AddState("Flash", 0.0f);
  c->AddState("Off", 1.0f);
  c->AddTransition("Flash", "Off").ExitTime(1.0f);
  Animator& a = Make(c);
  EXPECT_EQ(State(a), "Flash");
  // A state of length 0 has no duration to divide by. It counts as played out on the next step,
  // even one of zero seconds.
  a.Advance(0.0f);
  EXPECT_EQ(State(a), "Off");
}

TEST_F(AnimatorTest, InstancesShareAControllerButNotTheirValues) {
  // Animators hold the controller as const, so current values and pending triggers have to live in
  // each animator.
  auto shared = std::shared_ptr<const AnimatorController>(CharacterController());
  Animator& one = Make(shared, "One");
  Animator& two = Make(shared, "Two");
  one.SetBool("walk", true);
  two.SetTrigger("die");
  Frames(1);
  EXPECT_EQ(State(one), "Walk");
  EXPECT_EQ(State(two), "Die");
  EXPECT_FALSE(two.GetBool("walk"));
  EXPECT_FALSE(one.IsTriggerSet("die"));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsStateAndTime) {
  Animator& a = Make(CharacterController());
  a.SetTrigger("push");
  Frames(30);
  // Push was entered on the first of the 30 frames, so this is about 0.48 s. The 120 inactive
  // frames are 2 s, enough to pass the exit at 1.2 s if time ran on.
  const float t = a.stateTime();
  a.gameObject().SetActive(false);
  Frames(120);
  a.gameObject().SetActive(true);
  EXPECT_EQ(State(a), "Push");
  EXPECT_FLOAT_EQ(a.stateTime(), t);
  Frames(1);
  EXPECT_GT(a.stateTime(), t);
}

TEST_F(AnimatorTest, DestroyedAnimatorLeavesTheSystem) {
  Animator& a = Make(CharacterController());
  Frames(1);
  // Nothing here registers the animator by hand, yet the system counts it after one frame.
  AnimatorSystem& system = scene_.Service<AnimatorSystem>();
  EXPECT_EQ(system.count(), 1u);
  scene_.Destroy(a.gameObject());
  Frames(2);
  EXPECT_EQ(system.count(), 0u);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreIgnoredAndLoggedOnce) {
  Animator& a = Make(CharacterController());
  for (int i = 0; i < 5; ++i) a.SetTrigger("jump");
  a.SetBool("die", true);  // "die" is a trigger
  a.SetTrigger("walk");    // "walk" is a bool
  Frames(2);
  EXPECT_EQ(State(a), "Idle");
  EXPECT_FALSE(a.IsTriggerSet("die"));
  EXPECT_FALSE(a.GetBool("walk"));
  // Seven bad calls give three warnings: the five for "jump" are logged once, then "die" and
  // "walk" once each.
  ASSERT_EQ(warnings_.size(), 3u);
  EXPECT_NE(warnings_[0].find("jump"), std::string::npos);

  // No controller at all: nothing plays, nothing breaks.
  Animator& bare = scene_.CreateObject("Bare").AddComponent<Animator>();
  bare.SetTrigger("die");
  Frames(1);
  EXPECT_EQ(bare.currentState(), nullptr);
  EXPECT_EQ(bare.GetCurrentAnimatorStateInfo(0).length, 0.0f);
}

TEST_F(AnimatorTest, TransitionNamingSomethingUnknownIsLoggedAndNeverTaken) {
  auto c = CharacterController();
  // Even a refused transition returns something that conditions can be chained onto.
  c->AddTransition("Idle", "Fly").WhenBool("walk", true);
  c->AddTransition("Swim", "Win");
  c->AddTransition("Idle", "Die").WhenTrigger("walk");  // wrong type
  // The complaints come while the controller is being built, before any animator uses it.
  EXPECT_EQ(warnings_.size(), 3u);
  Animator& a = Make(c);
  a.SetBool("walk", true);
  Frames(1);
  EXPECT_EQ(State(a), "Walk");
}

TEST_F(AnimatorTest, PlayJumpsToAStateKeepingParameters) {
  Animator& a = Make(CharacterController());
  a.SetBool("walk", true);
  // The second argument is a fraction of the state's length: 0.5 of Win's 2.0 s is 1.0 s. Play
  // acts at once, with no step needed.
  a.Play("Win", 0.5f);
  EXPECT_EQ(State(a), "Win");
  EXPECT_FLOAT_EQ(a.stateTime(), 1.0f);
  EXPECT_TRUE(a.GetBool("walk"));
  // An unknown name leaves the current state playing.
  a.Play("Nowhere");
  EXPECT_EQ(State(a), "Win");
}

}  // namespace
