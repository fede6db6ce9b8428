/*
 * Feeds hand-built SDL events to an SdlEventTranslator and compares what reaches the input sink
 * with an expected list, written as text. The translator remembers which pointers are held and
 * whether the run is paused, so the order of events within a test matters and each test starts
 * with a new translator. Tests that check positions call SetMetrics before sending pointer events,
 * because positions are scaled by it. Pause, quit and resize do not go to the sink: they come back
 * in the value that Translate returns.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlEvents.h"

namespace {
using namespace Eng;

// Writes what the translator fed as one line per call.
struct Recorder : InputSink {
  // Tests compare the whole list, so an extra call fails them just as a missing or reordered one
  // does.
  std::vector<std::string> calls;
  // Key and Wheel add nothing here, so an index matches `calls` only while a test sends pointer
  // events alone.
  std::vector<double> times;  // of the pointer calls, in order
  // A stream prints 399 as "399" and 10.5 as "10.5", while std::to_string would pad both to six
  // decimals and break the expected strings.
  static std::string P(const Vec2& p) {
    std::ostringstream s;
    s << p.x << "," << p.y;
    return s.str();
  }
  // Only the press says whether it is mouse or touch; later lines for that pointer are told apart
  // by id.
  void PointerDown(int id, const Vec2& p, bool m, double time) override {
    calls.push_back("down " + std::to_string(id) + " " + P(p) + (m ? " mouse" : " touch"));
    times.push_back(time);
  }
  void PointerMove(int id, const Vec2& p, double time) override {
    calls.push_back("move " + std::to_string(id) + " " + P(p));
    times.push_back(time);
  }
  void PointerUp(int id, const Vec2& p, double time) override {
    calls.push_back("up " + std::to_string(id) + " " + P(p));
    times.push_back(time);
  }
  void PointerCancel(int id, double time) override {
    calls.push_back("cancel " + std::to_string(id));
    times.push_back(time);
  }
  void Key(const std::string& n, bool d) override { calls.push_back(std::string(d ? "key+ " : "key- ") + n); }
  // The cast cuts off fractions, so a part of a notch would read as "wheel 0".
  void Wheel(float d) override { calls.push_back("wheel " + std::to_string(static_cast<int>(d))); }
};

// `which` names the mouse: 0 stands for an ordinary one here, while SDL_TOUCH_MOUSEID marks an
// event SDL made from a touch.
SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window from its top left, not in points as for
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID f, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = f;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
// Only the keycode is set and the scancode stays zero, so a translator that read scancodes would
// fail these tests.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

// A mouse position stands for the middle of its point: (0,0) gives x = 0.5 * 2 = 1 and y = 400 -
// 0.5 * 2 = 399, and (49,99) gives 99 and 400 - 199 = 201.
TEST(SdlEvents, MouseBecomesPointerZeroInPixelsFromTheBottomLeft) {
  SdlEventTranslator t;
  t.SetMetrics(100, 200, 200, 400);  // a high-DPI window: 2 pixels per point
  Recorder r;
  t.Translate(Motion(10, 10), r);  // no button held: nothing
  t.Translate(Button(SDL_MOUSEBUTTONDOWN, 0, 0), r);
  t.Translate(Motion(49, 99), r);
  t.Translate(Button(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), r);  // other buttons ignored
  t.Translate(Button(SDL_MOUSEBUTTONUP, 99, 199), r);
  t.Translate(Button(SDL_MOUSEBUTTONUP, 99, 199), r);  // no second release
  EXPECT_EQ(r.calls, (std::vector<std::string>{"down 0 1,399 mouse", "move 0 99,201", "up 0 199,1"}));
}

// Fractions scale directly, with no half point added: (0.5, 0.25) in 100 x 200 gives x = 50 and y
// = 200 - 50 = 150. Finger 77 gets number 1 and finger 12 gets 2; once 77 lifts, 99 reuses 1.
TEST(SdlEvents, TouchesAreFingersNumberedFromOneAndSynthesisedEventsAreDropped) {
  SdlEventTranslator t;
  t.SetMetrics(100, 200, 100, 200);
  Recorder r;
  t.Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), r);
  t.Translate(Button(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID), r);  // the mouse copy of the touch
  t.Translate(Motion(60, 60, SDL_TOUCH_MOUSEID), r);
  t.Translate(Finger(SDL_FINGERDOWN, 12, 0.0f, 1.0f), r);
  t.Translate(Finger(SDL_FINGERMOTION, 12, 0.1f, 1.0f), r);
  t.Translate(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), r);
  t.Translate(Finger(SDL_FINGERDOWN, 99, 1.0f, 0.0f), r);                  // takes the free index
  t.Translate(Finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f, SDL_MOUSE_TOUCHID), r);  // the touch copy of a click
  t.Translate(Finger(SDL_FINGERUP, 1234, 0.5f, 0.5f), r);                   // never went down
  EXPECT_EQ(r.calls, (std::vector<std::string>{"down 1 50,150 touch", "down 2 0,0 touch", "move 2 10,0",
                                               "up 1 50,100", "down 1 100,200 touch"}));
}

// Keypad plus and minus share names with the main keys, so a sink cannot tell which one was
// pressed.
TEST(SdlEvents, KeysUseLowerCaseNamesAndIgnoreRepeats) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  };
  const Case cases[] = {{SDLK_a, "a"},           {SDLK_7, "7"},          {SDLK_SPACE, "space"},
                        {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "return"}, {SDLK_LEFT, "left"},
                        {SDLK_F3, "f3"},         {SDLK_MINUS, "minus"},   {SDLK_EQUALS, "equals"},
                        {SDLK_KP_PLUS, "plus"},  {SDLK_KP_MINUS, "minus"}};
  for (const Case& c : cases) EXPECT_EQ(KeyNameOf(c.key), c.name);

  SdlEventTranslator t;
  Recorder r;
  t.Translate(KeyEvent(SDL_KEYDOWN, SDLK_f), r);
  t.Translate(KeyEvent(SDL_KEYDOWN, SDLK_f, 1), r);
  t.Translate(KeyEvent(SDL_KEYUP, SDLK_f), r);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"key+ f", "key- f"}));
}

// The zeroed event has the normal direction. The second call changes only the direction and leaves
// y at 2, so the sign has to come from the flip.
TEST(SdlEvents, WheelFollowsTheScrollDirection) {
  SdlEventTranslator t;
  Recorder r;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  t.Translate(e, r);
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  t.Translate(e, r);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"wheel 2", "wheel -2"}));
}

// Focus and minimising are tracked apart. Being minimised while already unfocused changes nothing,
// and restoring is not enough until focus returns, so one Paused is matched by one Resumed.
TEST(SdlEvents, LosingFocusOrMinimisingPausesOnceAndCancelsHeldPointers) {
  using P = SdlEventTranslator::Pause;
  SdlEventTranslator t;
  t.SetMetrics(100, 100, 100, 100);
  Recorder r;
  t.Translate(Button(SDL_MOUSEBUTTONDOWN, 10, 10), r);
  t.Translate(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), r);
  EXPECT_EQ(t.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), r).pause, P::Paused);
  EXPECT_EQ(t.Translate(Window(SDL_WINDOWEVENT_MINIMIZED), r).pause, P::Unchanged);
  EXPECT_EQ(t.Translate(Window(SDL_WINDOWEVENT_RESTORED), r).pause, P::Unchanged);  // still unfocused
  EXPECT_EQ(t.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), r).pause, P::Resumed);
  // The mouse is cancelled before the finger, and the list is compared in that order.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"down 0 10.5,89.5 mouse", "down 1 50,50 touch", "cancel 0", "cancel 1"}));
  // The released button after the cancel is not a second release.
  t.Translate(Button(SDL_MOUSEBUTTONUP, 10, 10), r);
  // Two presses and two cancels make four; a fifth call would mean the translator still thought
  // the button was held.
  EXPECT_EQ(r.calls.size(), 4u);
}

TEST(SdlEvents, ClosingTheWindowOrQuittingEndsTheRun) {
  SdlEventTranslator t;
  Recorder r;
  EXPECT_TRUE(t.Translate(Window(SDL_WINDOWEVENT_CLOSE), r).quit);
  SDL_Event q{};
  q.type = SDL_QUIT;
  EXPECT_TRUE(t.Translate(q, r).quit);
  // A new size is reported through the result, like quit, and needs no held pointer or metrics.
  EXPECT_TRUE(t.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED), r).resized);
}

}  // namespace

TEST(SdlEvents, PointersCarrySdlsOwnEventTimesInSeconds) {
  // A tap is judged by these times, not by the frames that deliver the events.
  SdlEventTranslator t;
  t.SetMetrics(100, 200, 100, 200);
  Recorder r;
  // The timestamp sits in the part shared by all SDL event kinds, so one helper serves fingers,
  // buttons and windows. The event is taken by value, so the stamped copy is returned.
  auto at = [](SDL_Event e, Uint32 ms) {
    e.common.timestamp = ms;
    return e;
  };
  t.Translate(at(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), 4000), r);
  t.Translate(at(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f), 4120), r);
  t.Translate(at(Button(SDL_MOUSEBUTTONDOWN, 10, 10), 9000), r);
  t.Translate(at(Window(SDL_WINDOWEVENT_FOCUS_LOST), 9500), r);  // cancels the held mouse
  // Stops the test here if a call is missing, since the indexing below would read past the end.
  ASSERT_EQ(r.times.size(), 4u) << ::testing::PrintToString(r.calls);
  EXPECT_DOUBLE_EQ(r.times[0], 4.0);
  EXPECT_DOUBLE_EQ(r.times[1], 4.12);
  EXPECT_DOUBLE_EQ(r.times[2], 9.0);
  // A cancel has no pointer event of its own, so it takes the time of the window event that caused
  // it: 9500 ms becomes 9.5.
  EXPECT_DOUBLE_EQ(r.times[3], 9.5);
}
