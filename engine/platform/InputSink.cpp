/*
 * Passes pointer, key and wheel events straight to the Input object it refers to, with arguments
 * unchanged and nothing queued, so that object must outlive the sink.
 */
#include "engine/platform/InputSink.h"

#include "engine/input/Input.h"

namespace Eng {

void InputServiceSink::PointerDown(int id, const Vec2& p, bool isMouse) { input_.FeedPointerDown(id, p, isMouse); }
void InputServiceSink::PointerMove(int id, const Vec2& p) { input_.FeedPointerMove(id, p); }
void InputServiceSink::PointerUp(int id, const Vec2& p) { input_.FeedPointerUp(id, p); }
void InputServiceSink::PointerCancel(int id) { input_.FeedPointerCancel(id); }
void InputServiceSink::Key(const std::string& name, bool down) { input_.FeedKey(name, down); }
void InputServiceSink::Wheel(float delta) { input_.FeedWheel(delta); }

}  // namespace Eng
