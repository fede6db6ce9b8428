/*
 * Checks each page event against what is already held, converts its position with ToPixels and its
 * time with Seconds, and passes it straight to the sink. The mouse is pointer 0 and touches count
 * from 1, tracked in mouseDown_ and fingers_; moves and releases without a matching press are
 * dropped. CancelAll ends every press at once and forgets it. SetMetrics has to follow the
 * canvas's size, as each position is scaled by it.
 */
#include "engine/platform/web/WebEvents.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Eng {

std::string WebKeyName(const std::string& key) {
  if (key.empty()) return "";
  // The symbols are matched before the single-character test below, which would give them an empty
  // name.
  if (key == " ") return "space";
  if (key == "-") return "minus";
  if (key == "=") return "equals";
  if (key == "+") return "plus";
  if (key == "Enter") return "return";
  if (key == "Escape" || key == "Esc") return "escape";
  std::string s = key.rfind("Arrow", 0) == 0 ? key.substr(5) : key;
  if (s == "Unidentified" || s == "Dead") return "";
  // A single printable character other than a letter or a digit has no engine name.
  if (s.size() == 1 && !std::isalnum(static_cast<unsigned char>(s[0]))) return "";
  // Shift turns "a" into "A"; lower-casing gives press and release the same name even if Shift
  // changed in between.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void WebEventTranslator::SetMetrics(double cssW, double cssH, int bufferW, int bufferH) {
  cssW_ = std::max(1.0, cssW);
  cssH_ = std::max(1.0, cssH);
  bufferW_ = std::max(1, bufferW);
  bufferH_ = std::max(1, bufferH);
}

Vec2 WebEventTranslator::ToPixels(double x, double y) const {
  const double sx = bufferW_ / cssW_, sy = bufferH_ / cssH_;
  // With a 400x300 canvas and an 800x600 buffer, (100, 50) becomes (200, 500).
  return Vec2(static_cast<float>(x * sx), static_cast<float>(bufferH_ - y * sy));
}

void WebEventTranslator::TouchStart(long identifier, double x, double y, InputSink& sink, double time) {
  if (fingers_.count(identifier)) return;
  std::vector<bool> used(fingers_.size() + 1, false);
  for (const auto& [f, id] : fingers_)
    if (id - 1 < static_cast<int>(used.size())) used[static_cast<size_t>(id - 1)] = true;
  int index = 0;
  while (used[static_cast<size_t>(index)]) ++index;
  fingers_[identifier] = index + 1;
  sink.PointerDown(index + 1, ToPixels(x, y), false, Seconds(time));
}

void WebEventTranslator::TouchMove(long identifier, double x, double y, InputSink& sink, double time) {
  auto it = fingers_.find(identifier);
  if (it != fingers_.end()) sink.PointerMove(it->second, ToPixels(x, y), Seconds(time));
}

void WebEventTranslator::TouchEnd(long identifier, double x, double y, InputSink& sink, double time) {
  auto it = fingers_.find(identifier);
  if (it == fingers_.end()) return;
  // The up is sent first because it reads the id from the entry erased next, which frees that id
  // for another touch.
  sink.PointerUp(it->second, ToPixels(x, y), Seconds(time));
  fingers_.erase(it);
}

void WebEventTranslator::TouchCancel(long identifier, InputSink& sink, double time) {
  auto it = fingers_.find(identifier);
  if (it == fingers_.end()) return;
  sink.PointerCancel(it->second, Seconds(time));
  fingers_.erase(it);
}

void WebEventTranslator::MouseDown(int button, double x, double y, InputSink& sink, double time) {
  if (button != 0 || mouseDown_) return;
  mouseDown_ = true;
  sink.PointerDown(0, ToPixels(x, y), true, Seconds(time));
}

void WebEventTranslator::MouseMove(double x, double y, InputSink& sink, double time) {
  if (mouseDown_) sink.PointerMove(0, ToPixels(x, y), Seconds(time));
}

void WebEventTranslator::MouseUp(int button, double x, double y, InputSink& sink, double time) {
  // The page listens for releases on the whole window, so one may come with no press on the canvas
  // before it.
  if (button != 0 || !mouseDown_) return;
  mouseDown_ = false;
  sink.PointerUp(0, ToPixels(x, y), Seconds(time));
}

void WebEventTranslator::Wheel(double deltaY, int deltaMode, InputSink& sink) {
  // One notch is taken as 100 pixels, 3 lines or 1 page: a deltaY of 120 pixels gives -1.2 and one
  // of -3 lines gives 1.
  const double perNotch = deltaMode == 0 ? 100.0 : deltaMode == 1 ? 3.0 : 1.0;
  const double notches = -deltaY / perNotch;
  if (notches != 0.0) sink.Wheel(static_cast<float>(notches));
}

void WebEventTranslator::Key(const std::string& key, bool down, bool repeat, InputSink& sink) {
  if (repeat) return;
  const std::string name = WebKeyName(key);
  if (!name.empty()) sink.Key(name, down);
}

void WebEventTranslator::CancelAll(InputSink& sink) {
  if (mouseDown_) {
    mouseDown_ = false;
    sink.PointerCancel(0, kNoEventTime);
  }
  for (const auto& [f, id] : fingers_) sink.PointerCancel(id, kNoEventTime);
  // A late TouchEnd for a cancelled finger then finds nothing, so no up follows the cancel.
  fingers_.clear();
}

}  // namespace Eng
