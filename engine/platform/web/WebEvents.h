#pragma once
// Turns the page's touch, mouse, wheel and key events into the engine's pointers, keys and
// wheel. Positions come in CSS pixels from the canvas's top-left; the engine wants drawing
// buffer pixels from the bottom-left. Kept apart from the page so it can be driven with
// made-up events (the tests run it under node).
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/platform/InputSink.h"

namespace Eng {

// The engine's name of a key from a KeyboardEvent's `key`: letters and digits lower-cased,
// "space", "escape", "return", "left".."down", "f1".."f12", "minus", "equals", "plus";
// other named keys lower-cased; empty for keys the game has no name for.
std::string WebKeyName(const std::string& key);

class WebEventTranslator {
 public:
  // The canvas's size in CSS pixels and its drawing buffer's in device pixels.
  void SetMetrics(double cssW, double cssH, int bufferW, int bufferH);

  // Touches by the browser's identifier; a finger becomes pointer 1 + the lowest free index.
  // `time` is the event's timeStamp in milliseconds (kNoEventTime where there is none).
  void TouchStart(long identifier, double x, double y, InputSink& sink, double time = kNoEventTime);
  void TouchMove(long identifier, double x, double y, InputSink& sink, double time = kNoEventTime);
  void TouchEnd(long identifier, double x, double y, InputSink& sink, double time = kNoEventTime);
  void TouchCancel(long identifier, InputSink& sink, double time = kNoEventTime);
  // Only the main (left) button is a pointer.
  void MouseDown(int button, double x, double y, InputSink& sink, double time = kNoEventTime);
  void MouseMove(double x, double y, InputSink& sink, double time = kNoEventTime);
  void MouseUp(int button, double x, double y, InputSink& sink, double time = kNoEventTime);
  // deltaMode 0 pixels, 1 lines, 2 pages; positive deltaY scrolls down. The engine's wheel
  // is in notches, positive away from the player.
  void Wheel(double deltaY, int deltaMode, InputSink& sink);
  void Key(const std::string& key, bool down, bool repeat, InputSink& sink);
  // The page went hidden: whatever is held would never be released.
  void CancelAll(InputSink& sink);

  // The browser's milliseconds as the engine's seconds.
  static double Seconds(double milliseconds) { return milliseconds >= 0.0 ? milliseconds / 1000.0 : kNoEventTime; }

  Vec2 ToPixels(double x, double y) const;
  int heldFingers() const { return static_cast<int>(fingers_.size()); }

 private:
  double cssW_ = 1.0, cssH_ = 1.0;
  int bufferW_ = 1, bufferH_ = 1;
  bool mouseDown_ = false;
  std::unordered_map<long, int> fingers_;  // identifier -> 1 + index
};

}  // namespace Eng
