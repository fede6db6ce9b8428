/*
 * Checks when a coroutine owned by a component resumes and what stops it, along with delayed
 * calls. The tests start routines on a Host, advance the scene with Frames, and read back what the
 * bodies wrote to the log or to counters. Progress is measured against Time, which is global, so
 * SetUp resets it before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kFrame);
  }
  Scene scene;
  std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log) {
  log.push_back("begin@" + std::to_string(Time::frameCount));
  co_await NextFrame{};
  log.push_back("next@" + std::to_string(Time::frameCount));
  co_await WaitSeconds{0.5f};
  log.push_back("half@" + std::to_string(Time::frameCount));
  co_await EndOfFrame{};
  log.push_back("end@" + std::to_string(Time::frameCount));
}

TEST_F(RoutineTest, RunsAtOnceThenOnFrameBoundaries) {
  Host& h = scene.CreateObject("h").AddComponent<Host>();
  Frames(1);
  h.StartRoutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin@1"}));
  Frames(1);
  EXPECT_EQ(log.back(), "next@2");
  // 0.5 s from frame 2 (t = 2/60) is reached at frame 32 (t = 32/60)
  Frames(29);
  EXPECT_EQ(log.back(), "next@2");
  // One frame covers both last entries: the half-second wait ends in frame 32, and EndOfFrame then
  // resumes before that same Step returns.
  Frames(1);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "half@32");
  EXPECT_EQ(log[3], "end@32") << "the end of the same frame";
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheTimeScale) {
  Host& h = scene.CreateObject("h").AddComponent<Host>();
  Time::timeScale = 0.0f;
  bool scaled = false, real = false;
  // The lambda has no captures and gets flag as a parameter: the closure dies at the end of this
  // statement while the coroutine is still suspended, and only parameters live on in its frame.
  h.StartRoutine([](bool& flag) -> Routine {
    co_await WaitSeconds{0.1f};
    flag = true;
  }(scaled));
  h.StartRoutine([](bool& flag) -> Routine {
    co_await WaitRealSeconds{0.1f};
    flag = true;
  }(real));
  Frames(10);
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
  Host& h = scene.CreateObject("h").AddComponent<Host>();
  bool gate = false;
  auto inner = [](std::vector<std::string>& l, bool& g) -> Routine {
    l.push_back("inner-start");
    co_await WaitUntil{[&g] { return g; }};
    l.push_back("inner-done");
  };
  h.StartRoutine([](std::vector<std::string>& l, bool& g, decltype(inner) in) -> Routine {
    co_await in(l, g);
    l.push_back("outer-done");
  }(log, gate, inner));
  Frames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"inner-start"}));
  gate = true;
  // A single frame must finish both: the poll sees the gate, inner ends, and the awaiting outer
  // routine resumes without waiting for another frame.
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"inner-start", "inner-done", "outer-done"}));
}

TEST_F(RoutineTest, StopsByHandleWithItsOwnerAndOnDeactivation) {
  int ticks[3] = {0, 0, 0};
  auto ticker = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  SceneObject& a = scene.CreateObject("a");
  SceneObject& b = scene.CreateObject("b");
  SceneObject& c = scene.CreateObject("c");
  Host& ha = a.AddComponent<Host>();
  RoutineHandle handle = ha.StartRoutine(ticker(ticks[0]));
  b.AddComponent<Host>().StartRoutine(ticker(ticks[1]));
  c.AddComponent<Host>().StartRoutine(ticker(ticks[2]));
  // Each counter is 1 from the immediate start and 3 after two frames; b alone then reaches 4, as
  // its destruction waits for the end of the next frame.
  Frames(2);
  ha.StopRoutine(handle);
  EXPECT_FALSE(handle.IsRunning());
  scene.Destroy(b);
  c.SetActive(false);
  const int before[3] = {ticks[0], ticks[1], ticks[2]};
  Frames(3);
  EXPECT_EQ(ticks[0], before[0]);
  EXPECT_EQ(ticks[1], before[1] + 1) << "destroyed at the end of the frame, after routines ran";
  EXPECT_EQ(ticks[2], before[2]);
  EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  Host& h = scene.CreateObject("h").AddComponent<Host>();
  int n = 0;
  h.StartRoutine([](Host& host, int& count) -> Routine {
    for (;;) {
      // The stop comes from inside the running body, which still goes on to the co_await below and
      // is not resumed from there.
      if (++count == 3) host.StopAllRoutines();
      co_await NextFrame{};
    }
  }(h, n));
  Frames(10);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, DelayedCallsRunOnceDueAndDropWithTheirOwner) {
  Host& h = scene.CreateObject("h").AddComponent<Host>();
  int plain = 0, bound = 0;
  scene.delayedCalls().After(0.1f, [&] { ++plain; });
  // The life token ties this call to h, so destroying h's object before the call is due drops it.
  scene.delayedCalls().After(0.1f, [&] { ++bound; }, false, h.LifeToken());
  scene.Destroy(h.gameObject());
  Frames(5);
  EXPECT_EQ(plain, 0);
  Frames(2);  // t = 7/60 > 0.1
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(bound, 0);
  Frames(10);
  EXPECT_EQ(plain, 1);
}

}  // namespace
