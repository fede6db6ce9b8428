/*
 * Takes one SDL event at a time through Translate, which sends pointer, wheel and key calls
 * straight to the sink and returns quit, resize and pause changes in its Result. Between events it
 * remembers the held left button, the held fingers and the two flags behind paused(). The mouse is
 * pointer 0 and fingers count from 1, so their ids never clash. Positions use the sizes last given
 * to SetMetrics, so those must be kept current.
 */
#include "engine/platform/sdl/SdlEvents.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/input/Input.h"

namespace Eng {

std::string KeyNameOf(SDL_Keycode key) {
  switch (key) {
    // SDL names these by their character, such as "-" or "Keypad -"; here both keys of a pair
    // share one word.
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return "minus";
    case SDLK_EQUALS:
    case SDLK_KP_EQUALS: return "equals";
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return "plus";
    default: break;
  }
  const char* n = SDL_GetKeyName(key);
  std::string s = n ? n : "";
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void SdlEventTranslator::SetMetrics(int windowW, int windowH, int drawableW, int drawableH) {
  // Zero sizes are raised to 1, since MousePixels divides by the window's size.
  windowW_ = std::max(1, windowW);
  windowH_ = std::max(1, windowH);
  drawableW_ = std::max(1, drawableW);
  drawableH_ = std::max(1, drawableH);
}

Vec2 SdlEventTranslator::MousePixels(int x, int y) const {
  // SDL gives points from the top-left; the engine wants pixels from the bottom-left.
  const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
  // The half aims at the middle of the point: with an 800x600 window and a 1600x1200 drawable, (0,
  // 0) becomes (1, 1199) and (799, 599) becomes (1599, 1).
  return Vec2((static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawableH_) - (static_cast<float>(y) + 0.5f) * sy);
}

int SdlEventTranslator::FingerId(SDL_FingerID finger, bool assign) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  // 0 is the mouse's pointer, so it can stand for a finger that is not held.
  if (!assign) return 0;
  // The lowest index not held by another finger, so a second finger is 2 while the first is down.
  std::vector<bool> used(fingers_.size() + 1, false);
  // n fingers leave at least one of n + 1 slots free, so the search below ends. With ids 1 and 3
  // held, slot 1 is free and the new finger gets 2.
  for (const auto& [f, id] : fingers_)
    if (id - 1 < static_cast<int>(used.size())) used[static_cast<size_t>(id - 1)] = true;
  int index = 0;
  while (used[static_cast<size_t>(index)]) ++index;
  fingers_[finger] = index + 1;
  return index + 1;
}

SdlEventTranslator::Pause SdlEventTranslator::UpdatePause(bool wasPaused) const {
  // Only a change is reported: losing focus and then being minimised gives Paused once, and
  // Resumed waits until both flags allow it.
  if (wasPaused == paused()) return Pause::Unchanged;
  return paused() ? Pause::Paused : Pause::Resumed;
}

SdlEventTranslator::Result SdlEventTranslator::Translate(const SDL_Event& e, InputSink& sink) {
  Result r;
  const bool wasPaused = paused();
  // SDL stamps each event with its own milliseconds since SDL started.
  const double time = e.common.timestamp / 1000.0;
  switch (e.type) {
    case SDL_QUIT: r.quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND: minimized_ = true; break;
    case SDL_APP_DIDENTERFOREGROUND: minimized_ = false; focused_ = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: r.quit = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: r.resized = true; break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A touch also arrives as finger events, so the mouse event SDL makes from it would press a
      // second pointer.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      lastMouse_ = MousePixels(e.button.x, e.button.y);
      if (mouseDown_) break;
      mouseDown_ = true;
      sink.PointerDown(0, lastMouse_, true, time);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      lastMouse_ = MousePixels(e.motion.x, e.motion.y);
      if (mouseDown_) sink.PointerMove(0, lastMouse_, time);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      lastMouse_ = MousePixels(e.button.x, e.button.y);
      // A release whose press was already cancelled by a pause stops here, so the sink gets no up
      // after a cancel.
      if (!mouseDown_) break;
      mouseDown_ = false;
      sink.PointerUp(0, lastMouse_, time);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float d = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = -d;
      if (d != 0.0f) sink.Wheel(d);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
      // Finger positions are shares of the window from 0 to 1, so its size in points is not
      // needed: (0.25, 0.25) on a 1600x1200 drawable gives (400, 900).
      const Vec2 p(e.tfinger.x * static_cast<float>(drawableW_), (1.0f - e.tfinger.y) * static_cast<float>(drawableH_));
      if (e.type == SDL_FINGERDOWN) {
        if (fingers_.count(e.tfinger.fingerId)) break;
        sink.PointerDown(FingerId(e.tfinger.fingerId, true), p, false, time);
      } else if (e.type == SDL_FINGERMOTION) {
        if (int id = FingerId(e.tfinger.fingerId, false)) sink.PointerMove(id, p, time);
      } else {
        if (int id = FingerId(e.tfinger.fingerId, false)) {
          sink.PointerUp(id, p, time);
          fingers_.erase(e.tfinger.fingerId);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const std::string name = KeyNameOf(e.key.keysym.sym);
      if (!name.empty()) sink.Key(name, e.type == SDL_KEYDOWN);
      break;
    }
    default: break;
  }
  r.pause = UpdatePause(wasPaused);
  // A pointer held when the window goes away would never be released: cancel it.
  if (r.pause == Pause::Paused || r.quit) {
    if (mouseDown_) {
      mouseDown_ = false;
      sink.PointerCancel(0, time);
    }
    for (const auto& [f, id] : fingers_) sink.PointerCancel(id, time);
    // Later motion or release of these fingers then finds no id and is dropped.
    fingers_.clear();
  }
  return r;
}

}  // namespace Eng
