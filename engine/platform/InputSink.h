#pragma once
// Where a platform's event translator puts what it made of the system's events: pointers,
// keys and the wheel, in the engine's terms (pixels from the bottom-left of the drawing
// buffer, the engine's key names).
#include <string>

#include "engine/core/Math.h"

namespace Eng {

class Input;

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void PointerDown(int id, const Vec2& position, bool isMouse) = 0;
  virtual void PointerMove(int id, const Vec2& position) = 0;
  virtual void PointerUp(int id, const Vec2& position) = 0;
  virtual void PointerCancel(int id) = 0;
  virtual void Key(const std::string& name, bool down) = 0;
  virtual void Wheel(float delta) = 0;
};

// Feeds the scene's Input service.
class InputServiceSink : public InputSink {
 public:
  explicit InputServiceSink(Input& input) : input_(input) {}
  void PointerDown(int id, const Vec2& p, bool isMouse) override;
  void PointerMove(int id, const Vec2& p) override;
  void PointerUp(int id, const Vec2& p) override;
  void PointerCancel(int id) override;
  void Key(const std::string& name, bool down) override;
  void Wheel(float delta) override;

 private:
  Input& input_;
};

}  // namespace Eng
