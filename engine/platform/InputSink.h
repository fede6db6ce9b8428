#pragma once
// Where a platform's event translator puts what it made of the system's events: pointers,
// keys and the wheel, in the engine's terms (pixels from the bottom-left of the drawing
// buffer, the engine's key names). Pointer events carry their time on the platform's
// clock in seconds (kNoEventTime where there is none).
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace Eng {

class Input;

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void PointerDown(int id, const Vec2& position, bool isMouse, double time) = 0;
  virtual void PointerMove(int id, const Vec2& position, double time) = 0;
  virtual void PointerUp(int id, const Vec2& position, double time) = 0;
  virtual void PointerCancel(int id, double time) = 0;
  virtual void Key(const std::string& name, bool down) = 0;
  virtual void Wheel(float delta) = 0;
};

// Feeds the scene's Input service.
class InputServiceSink : public InputSink {
 public:
  explicit InputServiceSink(Input& input) : input_(input) {}
  void PointerDown(int id, const Vec2& p, bool isMouse, double time) override;
  void PointerMove(int id, const Vec2& p, double time) override;
  void PointerUp(int id, const Vec2& p, double time) override;
  void PointerCancel(int id, double time) override;
  void Key(const std::string& name, bool down) override;
  void Wheel(float delta) override;

 private:
  Input& input_;
};

}  // namespace Eng
