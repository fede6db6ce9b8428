/*
 * Runs timers on a stepped scene and checks what their callbacks recorded. MakeTimer builds a
 * timer whose three callbacks write into a Trace owned by the test, StartTimer hands it to the
 * handler, and Frames moves scene time on in sixtieths of a second. The tests then read the trace,
 * or look the timer up by its string id, where a null answer means that no such timer is running.
 */
#include <gmock/gmock.h>

#include "tests/framework/FrameworkFixture.h"

namespace fwtest {
namespace {

using ::testing::ElementsAre;

class CoroutineHandlerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    handler = &rootObject->AddComponent<CoroutineHandler>();
    app->coroutineHandler = handler;
  }

  struct Trace {
    std::vector<int> ints;
    std::vector<float> values;
    int finished = 0;
  };
  std::shared_ptr<TimerInfo> MakeTimer(Trace& t, float duration, bool down, const std::string& id) {
    auto info = std::make_shared<TimerInfo>();
    info->duration = duration;
    info->isCountingDown = down;
    info->id = id;
    // The callbacks hold the trace by reference, so it has to outlive each Frames call in which
    // the timer may still tick.
    info->OnTickInt = [&t](int v) { t.ints.push_back(v); };
    info->OnTickContinous = [&t](float v) { t.values.push_back(v); };
    info->OnTimerFinished = [&t] { ++t.finished; };
    return info;
  }

  // Owned by the root object in the scene, not by the test. It dangles once the component is
  // destroyed.
  CoroutineHandler* handler = nullptr;
};

TEST_F(CoroutineHandlerTest, CountUpTicksWholeSecondsAndEndsOnItsDuration) {
  Trace t;
  Frames(1);  // a frame in progress gives the first step its frame time
  handler->StartTimer(MakeTimer(t, 2.5f, false, "up"), std::make_shared<TimerWatch>());
  // 200 frames are about 3.3 seconds, enough to pass 2.5. Seconds 1 and 2 are reached and 3 is
  // not, hence two whole ticks.
  Frames(200);
  EXPECT_THAT(t.ints, ElementsAre(1, 2));
  ASSERT_GE(t.values.size(), 100u);
  // The last pair is left out, so a closing value equal to the one before it is accepted. The
  // exact end value is checked separately below.
  for (size_t i = 1; i + 1 < t.values.size(); ++i) EXPECT_GT(t.values[i], t.values[i - 1]);
  EXPECT_FLOAT_EQ(t.values.back(), 2.5f);
  EXPECT_EQ(t.finished, 1);
  EXPECT_EQ(handler->GetTimer("up"), nullptr);
}

TEST_F(CoroutineHandlerTest, CountDownFallsToZeroWithTruncatedTicks) {
  Trace t;
  Frames(1);
  handler->StartTimer(MakeTimer(t, 3.5f, true, "down"), std::make_shared<TimerWatch>());
  Frames(300);
  EXPECT_THAT(t.ints, ElementsAre(2, 1, 0));  // 2.5, 1.5, 0.5 truncated
  ASSERT_GE(t.values.size(), 2u);
  EXPECT_LT(t.values[1], t.values[0]);
  EXPECT_FLOAT_EQ(t.values.back(), 0.0f);
  EXPECT_EQ(t.finished, 1);
}

TEST_F(CoroutineHandlerTest, StopByIdWithAndWithoutTheCompletionCall) {
  struct Case {
    bool fire;
    int finished;
  };
  // Two timers share the id "x", so one stop has to reach both. They last 5 seconds and the case
  // runs 70 frames, so a finish count of 1 can come from the stop alone. "y" ends by itself after
  // half a second and shows that other ids are left running.
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    Trace a, b, other;
    Frames(1);
    handler->StartTimer(MakeTimer(a, 5.0f, false, "x"), std::make_shared<TimerWatch>());
    handler->StartTimer(MakeTimer(b, 5.0f, false, "x"), std::make_shared<TimerWatch>());
    handler->StartTimer(MakeTimer(other, 0.5f, false, "y"), std::make_shared<TimerWatch>());
    Frames(10);
    handler->StopCoroutine("x", c.fire);
    const size_t ticks = a.values.size();
    Frames(60);
    EXPECT_EQ(a.finished, c.finished);
    EXPECT_EQ(b.finished, c.finished);
    EXPECT_EQ(a.values.size(), ticks) << "a stopped timer ticks no more";
    EXPECT_EQ(other.finished, 1);
    EXPECT_EQ(handler->GetTimer("x"), nullptr);
  }
}

TEST_F(CoroutineHandlerTest, PauseHoldsElapsedTime) {
  Trace t;
  Frames(1);
  auto info = MakeTimer(t, 30.0f, false, "p");
  handler->StartTimer(info, std::make_shared<TimerWatch>());
  Frames(30);
  auto record = handler->GetTimer("p");
  ASSERT_NE(record, nullptr);
  record->PauseTimer();
  // The held value is read one frame after the pause, so a step that still lands in that frame
  // does not fail the test.
  Frames(1);
  const float held = info->currentDuration;
  Frames(600);  // ten seconds
  EXPECT_FLOAT_EQ(info->currentDuration, held);
  record->ResumeTimer();
  Frames(1);
  EXPECT_GT(info->currentDuration, held);
  // 0.05 is three frames. A resume that added the ten paused seconds would go far beyond it.
  EXPECT_LT(info->currentDuration, held + 0.05f);
}

TEST_F(CoroutineHandlerTest, NumbersRestartWhenNoTimerRuns) {
  Trace t;
  Frames(1);
  handler->StartTimer(MakeTimer(t, 0.1f, false, "a"), std::make_shared<TimerWatch>());
  handler->StartTimer(MakeTimer(t, 0.1f, false, "b"), std::make_shared<TimerWatch>());
  // This id is the running number on the record that GetTimer returns, not the string given to
  // MakeTimer. It counts up while timers run and starts again at 0 once the list is empty.
  EXPECT_EQ(handler->GetTimer("a")->id, 0);
  EXPECT_EQ(handler->GetTimer("b")->id, 1);
  Frames(30);
  ASSERT_TRUE(handler->coroutines->empty());
  handler->StartTimer(MakeTimer(t, 0.1f, false, "c"), std::make_shared<TimerWatch>());
  EXPECT_EQ(handler->GetTimer("c")->id, 0);
}

TEST_F(CoroutineHandlerTest, AnInactiveHandlerStartsNothing) {
  Trace t;
  Frames(1);
  // A second handler on its own object lets the test switch it off without touching the root.
  Eng::SceneObject& host = scene->CreateObject("Timers");
  auto& timers = host.AddComponent<CoroutineHandler>();
  host.SetActive(false);
  timers.StartTimer(MakeTimer(t, 0.1f, false, "early"), std::make_shared<TimerWatch>());
  EXPECT_EQ(timers.GetTimer("early"), nullptr);
  host.SetActive(true);
  timers.StartTimer(MakeTimer(t, 0.1f, false, "late"), std::make_shared<TimerWatch>());
  ASSERT_NE(timers.GetTimer("late"), nullptr);
  // Number 0 shows that the refused start used up no number.
  EXPECT_EQ(timers.GetTimer("late")->id, 0);
  Frames(30);
  EXPECT_EQ(t.finished, 1);
  EXPECT_TRUE(timers.coroutines->empty());
}

TEST_F(CoroutineHandlerTest, TimersEndWithTheirHandler) {
  Trace t;
  Frames(1);
  handler->StartTimer(MakeTimer(t, 1.0f, false, "gone"), std::make_shared<TimerWatch>());
  // Destroys just the component while the scene keeps stepping. The 120 frames go past the timer's
  // one second, so a timer that survived would have finished.
  scene->DestroyImmediate(*handler);
  Frames(120);
  EXPECT_EQ(t.finished, 0);
}

}  // namespace
}  // namespace fwtest
