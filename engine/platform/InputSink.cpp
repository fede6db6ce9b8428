/*
 * Passes each pointer, key and wheel event straight on to the Input it holds by reference, with no
 * filtering or conversion, so that Input must outlive the sink and values must arrive in the
 * engine's terms.
 */
#include "engine/platform/InputSink.h"

#include "engine/input/Input.h"

namespace Eng {

void InputServiceSink::PointerDown(int id, const Vec2& p, bool isMouse, double time) {
  input_.FeedPointerDown(id, p, isMouse, time);
}
void InputServiceSink::PointerMove(int id, const Vec2& p, double time) { input_.FeedPointerMove(id, p, time); }
void InputServiceSink::PointerUp(int id, const Vec2& p, double time) { input_.FeedPointerUp(id, p, time); }
void InputServiceSink::PointerCancel(int id, double time) { input_.FeedPointerCancel(id, time); }
void InputServiceSink::Key(const std::string& name, bool down) { input_.FeedKey(name, down); }
void InputServiceSink::Wheel(float delta) { input_.FeedWheel(delta); }

}  // namespace Eng
