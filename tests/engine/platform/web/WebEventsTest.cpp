// The page's events as the engine sees them (runs in the browser build, under node).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/web/WebEvents.h"

using namespace Eng;

namespace {

// Turns the sink calls into text so that a test can compare a whole sequence at once. Pointer
// times are kept apart, because most tests give none and their expected strings should not depend
// on them.
struct Recorder : InputSink {
  std::vector<std::string> events;
  std::vector<double> times;  // of the pointer events, in order
  // Positions are cut to whole pixels, so a difference smaller than a pixel can go unseen here.
  static std::string At(const Vec2& p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  void PointerDown(int id, const Vec2& p, bool isMouse, double time) override {
    events.push_back("down " + std::to_string(id) + (isMouse ? " mouse " : " touch ") + At(p));
    times.push_back(time);
  }
  void PointerMove(int id, const Vec2& p, double time) override {
    events.push_back("move " + std::to_string(id) + " " + At(p));
    times.push_back(time);
  }
  void PointerUp(int id, const Vec2& p, double time) override {
    events.push_back("up " + std::to_string(id) + " " + At(p));
    times.push_back(time);
  }
  void PointerCancel(int id, double time) override {
    events.push_back("cancel " + std::to_string(id));
    times.push_back(time);
  }
  void Key(const std::string& name, bool down) override { events.push_back((down ? "key " : "keyup ") + name); }
  // Tenths of a notch, so that one notch reads as 10 and a part such as 0.5 would still show, as
  // 5.
  void Wheel(float d) override { events.push_back("wheel " + std::to_string(static_cast<int>(d * 10.0f))); }
};

// A phone: 360 x 640 CSS pixels at a device pixel ratio of 3.
WebEventTranslator Phone() {
  // Each call returns a new translator with nothing held, so no press leaks from one test into
  // another.
  WebEventTranslator t;
  t.SetMetrics(360.0, 640.0, 1080, 1920);
  return t;
}

}  // namespace

// Both axes scale by 3 and y is turned over: (10,20) gives x = 30 and y = 1920 - 60 = 1860. The
// far corner (360,640) lands exactly on 1080,0, with no half pixel added.
TEST(WebEvents, TouchPointsBecomeDrawingBufferPixelsFromTheBottomLeft) {
  auto t = Phone();
  Recorder r;
  t.TouchStart(7, 10.0, 20.0, r);
  t.TouchMove(7, 100.0, 600.0, r);
  t.TouchEnd(7, 360.0, 640.0, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"down 1 touch 30,1860", "move 1 300,120", "up 1 1080,0"}));
}

// The page's top left corner (0,0) reads as 0,1920, because y counts from the bottom.
TEST(WebEvents, FingersTakeTheLowestFreeNumberAndUnknownTouchesAreIgnored) {
  auto t = Phone();
  Recorder r;
  t.TouchStart(40, 0, 0, r);
  t.TouchStart(41, 0, 0, r);
  t.TouchStart(40, 0, 0, r);  // the same finger again: no second press
  t.TouchEnd(40, 0, 0, r);
  t.TouchStart(42, 0, 0, r);  // takes 1 while 2 is still down
  t.TouchEnd(99, 0, 0, r);
  t.TouchMove(99, 0, 0, r);
  t.TouchCancel(41, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"down 1 touch 0,1920", "down 2 touch 0,1920", "up 1 0,1920",
                                                "down 1 touch 0,1920", "cancel 2"}));
  // Finger 42 is the one left: 40 was lifted and 41 cancelled, and the unknown 99 did not change
  // the count.
  EXPECT_EQ(t.heldFingers(), 1);
}

// Browsers number the main button 0 and the right one 2. The first three calls and the second
// press leave no line, and releasing button 2 must not end the press that button 0 began.
TEST(WebEvents, OnlyTheMainMouseButtonPressesAndMovesCountOnlyWhileItIsDown) {
  auto t = Phone();
  Recorder r;
  t.MouseMove(5, 5, r);
  t.MouseDown(2, 5, 5, r);
  t.MouseUp(0, 5, 5, r);
  t.MouseDown(0, 1, 2, r);
  t.MouseDown(0, 1, 2, r);
  t.MouseMove(3, 4, r);
  t.MouseUp(2, 3, 4, r);
  t.MouseUp(0, 3, 4, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"down 0 mouse 3,1914", "move 0 9,1908", "up 0 9,1908"}));
}

TEST(WebEvents, HidingThePageCancelsWhatIsHeld) {
  auto t = Phone();
  Recorder r;
  t.MouseDown(0, 1, 1, r);
  t.TouchStart(3, 1, 1, r);
  // Drops the two presses, so the list below shows only what cancelling and the late releases
  // cause.
  r.events.clear();
  // Cancelling also forgets the held pointers, so the touch end and mouse up that follow find
  // nothing to release.
  t.CancelAll(r);
  t.TouchEnd(3, 1, 1, r);
  t.MouseUp(0, 1, 1, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"cancel 0", "cancel 1"}));
}

// The sign turns over, as a browser's positive delta scrolls down: 100 pixels give -1 notch, shown
// as -10, and -3 lines give +1, shown as 10. A zero delta makes no call at all.
TEST(WebEvents, WheelDeltasBecomeNotchesAwayFromThePlayer) {
  auto t = Phone();
  Recorder r;
  t.Wheel(100.0, 0, r);   // pixels: one notch towards the player
  t.Wheel(-3.0, 1, r);    // lines: one notch away
  t.Wheel(0.0, 0, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"wheel -10", "wheel 10"}));
}

// Keys without an engine name map to an empty string, and pressing one, like the comma below,
// reaches the sink as nothing.
TEST(WebEvents, KeysGetTheEngineNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "a"},         {"Q", "q"},          {"7", "7"},         {" ", "space"},   {"Enter", "return"},
      {"Escape", "escape"}, {"ArrowLeft", "left"}, {"ArrowDown", "down"}, {"F5", "f5"}, {"-", "minus"},
      {"=", "equals"},    {"+", "plus"},       {",", ""},          {"Dead", ""},     {"", ""}};
  for (const auto& [key, name] : cases) EXPECT_EQ(WebKeyName(key), name) << "key '" << key << "'";
  auto t = Phone();
  Recorder r;
  t.Key("f", true, false, r);
  t.Key("f", true, true, r);  // held down: the browser repeats, the engine does not
  t.Key("f", false, false, r);
  t.Key(",", true, false, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"key f", "keyup f"}));
}

TEST(WebEvents, PointersCarryTheBrowsersOwnEventTimesInSeconds) {
  // A tap is judged by these times, not by the frames that deliver the events.
  auto t = Phone();
  // The browser's milliseconds become seconds, so 12550 arrives as 12.55.
  Recorder r;
  t.TouchStart(1, 10.0, 20.0, r, 12500.0);
  t.TouchMove(1, 11.0, 20.0, r, 12550.0);
  t.TouchEnd(1, 11.0, 20.0, r, 12600.0);
  t.MouseDown(0, 5.0, 5.0, r, 20000.0);
  t.MouseUp(0, 5.0, 5.0, r);  // no time given: the input stamps it
  ASSERT_EQ(r.times.size(), 5u);
  EXPECT_DOUBLE_EQ(r.times[0], 12.5);
  EXPECT_DOUBLE_EQ(r.times[1], 12.55);
  EXPECT_DOUBLE_EQ(r.times[2], 12.6);
  EXPECT_DOUBLE_EQ(r.times[3], 20.0);
  // The marker must pass through unscaled, so it is compared exactly; dividing it like a real time
  // could hide that no time was given.
  EXPECT_EQ(r.times[4], kNoEventTime);
}
