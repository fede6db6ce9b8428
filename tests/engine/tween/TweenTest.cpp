/*
 * Checks the tween manager through float, vector and quaternion tweens whose getters and setters
 * reach local variables. Tests create a tween, step the scene by whole frames of 1/60 s, and look
 * at the value, the callback counts and the handle. They cover timing, loops, delays, pausing,
 * killing by handle, id or life, and targets or tweens that vanish while the manager is running.
 * The lambdas hold references to locals, so those locals must outlive the frames stepped. Tests
 * that check values partway set the shared default curve first, and the fixture puts it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TweenFixture.h"
#include "engine/core/DelayedCalls.h"

using namespace Eng;
using TweenTesting::TweenFixture;

namespace {

class TweenTest : public TweenFixture {};

// Runs a function from inside a frame's Update, where game code makes most tweens.
struct Starter : Component {
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) {
      // The function is moved out and the member cleared before the call, so it runs once and may
      // itself set a new onUpdate without that being wiped afterwards. A moved-from std::function
      // has an unspecified state, hence the explicit nullptr.
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f();
    }
  }
};

TEST_F(TweenTest, EveryCurveLandsExactlyOnTheEndValueOnTheLastFrame) {
  const Vec3 from(0.25f, -1.0f, 3.0f), to(1.7f, -3.3f, 0.1f);
  for (Ease e : Easing::kAll) {
    SCOPED_TRACE(Easing::Name(e));
    Vec3 v = from;
    int completions = 0;
    Tween t = tweens()
                  .To<Vec3>([&v] { return v; }, [&v](const Vec3& x) { v = x; }, to, 0.35f)
                  .SetEase(e)
                  .OnComplete([&] { ++completions; });
    // 0.35 s is 21 frames of 1/60 s.
    Frames(20);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    // One frame before the end the value must still differ from the target, so a curve that
    // arrives early fails here.
    EXPECT_NE(v, to);
    Frames(1);
    EXPECT_EQ(v, to) << "exactly, not nearly";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // Extra frames show that a finished tween neither completes again nor touches the value.
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, to);
  }
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, LinearProgressFollowsTheClockAndTheDefaultCurveIsUsedWhenNoneIsGiven) {
  TweenManager::defaultEase = Ease::Linear;
  float v = 10.0f;
  FloatTo(v, 20.0f, 1.0f);
  Frames(15);
  // 15 frames are 0.25 s of 1 s: 10 + 0.25 * 10 = 12.5.
  EXPECT_NEAR(v, 12.5f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(v, 15.0f, 1e-3f);

  // The first tween is still running when the default changes. Only the new one, on w, is checked
  // against the new curve.
  TweenManager::defaultEase = Ease::InQuad;
  float w = 0.0f;
  FloatTo(w, 1.0f, 1.0f);
  Frames(30);
  // Halfway through, InQuad gives 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(w, 0.25f, 1e-3f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameEndsWithADelayedCallOfTheSameLength) {
  auto& starter = scene.CreateObject("starter").AddComponent<Starter>();
  // Three frames first, so that the tween and the call are made within frame 4 and not before the
  // first step.
  Frames(3);
  float v = 0.0f;
  int tweenDone = -1, callDone = -1;
  starter.onUpdate = [&] {
    FloatTo(v, 1.0f, 0.5f).OnComplete([&] { tweenDone = static_cast<int>(Time::frameCount); });
    scene.delayedCalls().After(0.5f, [&] { callDone = static_cast<int>(Time::frameCount); });
  };
  Frames(1);  // frame 4 makes them; the tween takes its start value and does not move yet
  EXPECT_EQ(v, 0.0f);
  Frames(40);
  // Made in frame 4 and lasting 0.5 s, or 30 frames, both must end in frame 34. Counting the frame
  // of creation as progress would give 33.
  EXPECT_EQ(tweenDone, 34);
  EXPECT_EQ(callDone, tweenDone);
  EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenTheTweenStarts) {
  TweenManager::defaultEase = Ease::Linear;
  float v = 0.0f;
  bool done = false;
  FloatTo(v, 1.0f, 0.5f).SetDelay(0.25f).OnComplete([&] { done = true; });
  Frames(10);
  EXPECT_EQ(v, 0.0f) << "nothing moves during the delay";
  v = 0.5f;  // changed by someone else before the tween starts
  Frames(5);  // 0.25 s: the tween starts here
  // Reading 0.5 here and not 0 shows that the start value comes from the getter after the delay,
  // not from when the tween was made.
  EXPECT_FLOAT_EQ(v, 0.5f);
  Frames(15);
  // 15 of 30 frames from 0.5 towards 1: 0.5 + 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(v, 0.75f, 1e-3f);
  Frames(14);
  EXPECT_FALSE(done);
  Frames(1);  // 0.25 + 0.5 s = frame 45
  EXPECT_TRUE(done);
  EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, FiniteLoopsRestartOrGoBackAndForthAndEndOnTheRightSide) {
  struct Case {
    LoopType type;
    int loops;
    // Restart always ends on the target. Yoyo ends on the target after an odd number of loops and
    // on the start value after an even one.
    float endValue;
  } cases[] = {
      {LoopType::Restart, 3, 4.0f},
      {LoopType::Yoyo, 2, 1.0f},  // there and back
      {LoopType::Yoyo, 3, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loops " << c.loops);
    float v = 1.0f;
    int steps = 0, completions = 0;
    Tween t = FloatTo(v, 4.0f, 0.2f)
                  .SetEase(Ease::OutCubic)
                  .SetLoops(c.loops, c.type)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completions; });
    // Each loop of 0.2 s takes 12 frames, so three loops take 36. At frame 35 two steps have
    // completed and the tween is still active.
    Frames(12 * c.loops - 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(steps, c.loops - 1);
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    // The last loop reports its step as well as the completion, so steps equals the number of
    // loops.
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, c.endValue);
  }
}

TEST_F(TweenTest, EndlessYoyoSwingsBetweenItsEndsAndNeverCompletes) {
  float v = 2.0f;
  int steps = 0;
  bool completed = false;
  Tween t = FloatTo(v, 1.0f, 0.3f)
                .SetLoops(-1, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { completed = true; });
  // Tracks the extremes over every frame, so an overshoot in the middle of a leg is caught and not
  // just wrong end points.
  float lo = v, hi = v;
  for (int loop = 1; loop <= 20; ++loop) {
    for (int f = 0; f < 18; ++f) {
      Frames(1);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // Odd loops end on the target 1 and even ones back on the start 2, exactly even after 20
    // loops, so no error builds up.
    EXPECT_EQ(v, loop % 2 == 1 ? 1.0f : 2.0f) << "loop " << loop;
  }
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 2.0f);
  EXPECT_EQ(steps, 20);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsPlaying());
  t.Kill();
  EXPECT_FALSE(completed) << "an endless tween killed where it is does not complete";
}

TEST_F(TweenTest, EndlessRestartJumpsBackToTheStartEveryLoop) {
  TweenManager::defaultEase = Ease::Linear;
  float v = 0.0f;
  FloatTo(v, 1.0f, 0.5f).SetLoops(-1);
  Frames(45);  // halfway through the second loop
  // 45 frames are one and a half loops of 30. Thirty frames later the phase is the same, so the
  // same value is expected.
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(v, 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillLeavesTheValueWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "where it is");
    float v = 0.0f;
    int completions = 0, kills = 0;
    // Three yoyo loops end on the target, so completing early must give 1.0 even though the kill
    // comes in the first loop.
    Tween t = FloatTo(v, 1.0f, 1.0f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completions; }).OnKill([&] {
      ++kills;
    });
    Frames(20);
    const float during = v;
    ASSERT_GT(during, 0.0f);
    t.Kill(complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(v, complete ? 1.0f : during);
    EXPECT_EQ(completions, complete ? 1 : 0);
    // The kill callback runs once in both modes, while the completion callback runs only when
    // completing.
    EXPECT_EQ(kills, 1);
    t.Kill(complete);  // harmless a second time, and on a copy of the handle
    Tween copy = t;
    copy.Kill(true);
    Frames(30);
    EXPECT_EQ(v, complete ? 1.0f : during);
    EXPECT_EQ(completions, complete ? 1 : 0);
    EXPECT_EQ(kills, 1);
  }
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KillTweensOfATargetByIdOrByLifeLeavesTheOthersRunning) {
  auto lifeA = std::make_shared<char>(0), lifeB = std::make_shared<char>(0);
  // Only the addresses of these two matter as ids. They are separate objects, so the addresses
  // differ although the values are equal.
  const int idA = 0, idB = 0;
  float a1 = 0, a2 = 0, b = 0;
  int completions = 0;
  // v is a reference, so capturing it by reference binds to the caller's float and stays valid
  // after make returns.
  auto make = [&](float& v, std::shared_ptr<char>& life, const int* id) {
    return tweens()
        .To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.0f, life, id)
        .OnComplete([&] { ++completions; });
  };
  make(a1, lifeA, &idA);
  make(a2, lifeA, &idA);
  Tween tb = make(b, lifeB, &idB);
  Frames(10);
  EXPECT_TRUE(tweens().IsTweening(&idA));
  EXPECT_TRUE(tweens().IsTweening(std::weak_ptr<void>(lifeA)));

  // Completing sets both values to 1 and runs both completion callbacks. The return value counts
  // the tweens killed.
  EXPECT_EQ(tweens().KillTweensOf(&idA, /*complete=*/true), 2);
  EXPECT_EQ(a1, 1.0f);
  EXPECT_EQ(a2, 1.0f);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(tweens().IsTweening(&idA));
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 1);

  const float bBefore = b;
  // Found by life token this time and killed without completing: b keeps its value and completions
  // stays at 2.
  EXPECT_EQ(tweens().KillTweensOf(std::weak_ptr<void>(lifeB)), 1);
  EXPECT_EQ(b, bBefore);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(tweens().KillTweensOf(&idB), 0) << "nothing left to kill";
  EXPECT_EQ(tweens().KillTweensOf(nullptr), 0);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsQuietly) {
  struct Lamp : Component {
    float glow = 0.0f;
  };
  auto& lamp = scene.CreateObject("lamp").AddComponent<Lamp>();
  Lamp* raw = &lamp;
  int sets = 0, callbacks = 0;
  Tween t = tweens()
                .To<float>([raw] { return raw->glow; },
                           [raw, &sets](const float& x) {
                             raw->glow = x;
                             ++sets;
                           },
                           1.0f, 0.5f, lamp.LifeToken(), raw)
                .OnUpdate([&] { ++callbacks; })
                .OnComplete([&] { ++callbacks; })
                .OnKill([&] { ++callbacks; });
  Frames(5);
  ASSERT_GT(sets, 0);
  // Destroys at once, without waiting for the end of the frame. From here raw dangles, so neither
  // the getter nor the setter may run again.
  scene.DestroyImmediate(lamp.gameObject());
  EXPECT_FALSE(t.IsActive()) << "the handle empties with its target";
  const int setsBefore = sets, callbacksBefore = callbacks;
  Frames(60);
  EXPECT_EQ(sets, setsBefore) << "nothing is written to a destroyed target";
  EXPECT_EQ(callbacks, callbacksBefore) << "no callback runs for a destroyed target";
  EXPECT_FALSE(t.IsActive());
  // raw serves only as an id to look up here and isn't dereferenced.
  EXPECT_FALSE(tweens().IsTweening(raw));
  EXPECT_EQ(tweens().ActiveCount(), 0);
  t.Kill(true);  // a handle outliving its target is still harmless
}

TEST_F(TweenTest, ATargetDestroyedByACallbackMidFrameIsNotWrittenAgain) {
  auto& obj = scene.CreateObject("box");
  Transform* tr = &obj.transform();
  // Another tween destroys the box from its own callback in the same pass.
  float clock = 0.0f;
  FloatTo(clock, 1.0f, 0.1f).OnComplete([&] { scene.DestroyImmediate(obj); });
  int moveCallbacks = 0;
  Tweens::Move(*tr, Vec3(5, 0, 0), 1.0f).OnUpdate([&] { ++moveCallbacks; });
  Frames(6);
  // Read after the frame in which the box is destroyed (0.1 s is 6 frames). Whether the move still
  // stepped in that frame is left open.
  const int before = moveCallbacks;
  Frames(30);
  EXPECT_EQ(moveCallbacks, before);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileTheManagerRuns) {
  float a = 0, b = 0, c = 0, d = 0;
  // Declared ahead because b's callback refers to both. tc is assigned before the first frame
  // runs, so the callback finds a live handle.
  Tween tc, td;
  int aUpdates = 0;
  // a kills itself from its third update; b starts a follow-up and kills c when it ends.
  Tween ta = FloatTo(a, 1.0f, 1.0f);
  // Attached in a separate statement, since the callback kills through ta and needs the handle to
  // be stored already.
  ta.OnUpdate([&] {
    if (++aUpdates == 3) ta.Kill();
  });
  FloatTo(b, 1.0f, 0.1f).OnComplete([&] {
    tc.Kill();
    td = FloatTo(d, 1.0f, 0.1f).OnComplete([&] { log.push_back("d done"); });
  });
  tc = FloatTo(c, 1.0f, 1.0f);
  // b ends on frame 6 and starts d from its callback. After 10 frames d is still inside its own
  // 0.1 s, and 6 more frames carry it past the end.
  Frames(10);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(aUpdates, 3);
  EXPECT_FALSE(tc.IsActive());
  EXPECT_TRUE(td.IsActive());
  Frames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"d done"}));
  EXPECT_EQ(d, 1.0f);

  // Killing everything from inside a callback, the running tween included.
  float e = 0, f = 0;
  FloatTo(e, 1.0f, 0.05f).OnComplete([&] { tweens().KillAll(); });
  Tween tf = FloatTo(f, 1.0f, 1.0f);
  // e ends on frame 3 and clears the manager while it is stepping. The fourth frame shows that
  // stepping goes on normally afterwards.
  Frames(4);
  EXPECT_FALSE(tf.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, ACompletionCallbackCanChainTheNextTweenOfTheSameValue) {
  TweenManager::defaultEase = Ease::Linear;
  float v = 0.0f;
  FloatTo(v, 1.0f, 0.5f).OnComplete([&] { FloatTo(v, 3.0f, 0.5f).OnComplete([&] { log.push_back("second"); }); });
  Frames(30);
  EXPECT_EQ(v, 1.0f) << "the second tween starts from where the first ended";
  Frames(15);
  // Halfway from 1 to 3. A start value read when the chain was set up would have been 0 and given
  // 1.5.
  EXPECT_NEAR(v, 2.0f, 1e-3f);
  Frames(15);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndRealTimeOnesIgnoreIt) {
  float scaled = 0.0f, real = 0.0f;
  Tween ts = FloatTo(scaled, 1.0f, 0.5f);
  Tween tr = FloatTo(real, 1.0f, 0.5f).SetRealTime();
  Time::timeScale = 0.0f;
  Frames(30);
  EXPECT_EQ(scaled, 0.0f) << "a stopped clock holds it";
  EXPECT_EQ(real, 1.0f);
  EXPECT_FALSE(tr.IsActive());

  Time::timeScale = 0.5f;
  // At half speed a frame counts for 1/120 s, so 0.5 s takes 60 frames. None of the 30 frames at
  // scale 0 count.
  Frames(59);
  EXPECT_TRUE(ts.IsActive());
  Frames(1);
  EXPECT_FALSE(ts.IsActive()) << "half speed takes twice the frames";
  EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, PausedTweensHoldTheirPlaceAndResume) {
  TweenManager::defaultEase = Ease::Linear;
  const int id = 0;
  float v = 0.0f;
  // The life argument is left empty, so this tween is tied to no object and is found by its id
  // alone.
  Tween t = tweens().To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.0f, {}, &id);
  Frames(30);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Frames(30);
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  EXPECT_TRUE(tweens().IsTweening(&id)) << "paused still counts as tweening";
  EXPECT_EQ(tweens().PlayTweensOf(&id), 1);
  // Half of the 60 frames were played before the pause. The 30 paused frames don't count, so
  // exactly 30 remain.
  Frames(29);
  EXPECT_TRUE(t.IsActive());
  Frames(1);
  EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, RelativeTweensAddToTheStartAndQuaternionsTurnTheShortWay) {
  float v = 2.0f;
  // Relative: 3 is added to the start value 2, giving 5.
  FloatTo(v, 3.0f, 0.2f).SetRelative();
  Quat q = Math::Euler(0, 350, 0);
  float maxTurnFromStart = 0.0f;
  const Quat start = q;
  tweens().To<Quat>([&q] { return q; }, [&q](const Quat& x) { q = x; }, Math::Euler(0, 10, 0), 0.5f).OnUpdate([&] {
    // Keeps the largest angle from the start. Going the long way round would push it up to about
    // 180, although the end rotation would look the same.
    maxTurnFromStart = std::max(maxTurnFromStart, Math::Angle(start, q));
  });
  Frames(30);
  EXPECT_EQ(v, 5.0f);
  EXPECT_LT(Math::Angle(q, Math::Euler(0, 10, 0)), 1e-3f);
  EXPECT_LT(maxTurnFromStart, 20.0f + 1e-3f) << "350 to 10 is a 20 degree turn, not 340";
}

TEST_F(TweenTest, ZeroDurationTweensFinishOnTheirFirstStep) {
  float v = 0.0f;
  int completions = 0;
  // Endless loops of no length could never be played out, so the tween is expected to finish once,
  // on its target, despite the -1.
  FloatTo(v, 4.0f, 0.0f).SetLoops(-1).OnComplete([&] { ++completions; });
  Frames(1);
  EXPECT_EQ(v, 4.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

}  // namespace
