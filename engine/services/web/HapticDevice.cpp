#include "engine/services/HapticDevice.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, vantrel_can_vibrate, (), {
  return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0;
});
// Browsers refuse (and say so) before the player has touched the page; a refusal is no
// fault of the game, so it is dropped.
EM_JS(void, vantrel_vibrate, (int ms), {
  try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

namespace Eng {
namespace {
bool g_open = false;
}

bool HapticDevice::Open(std::string& name) {
  g_open = vantrel_can_vibrate() != 0;
  if (g_open) name = "the browser's vibration";
  return g_open;
}

void HapticDevice::Play(int milliseconds) {
  if (g_open) vantrel_vibrate(milliseconds);
}

void HapticDevice::Close() { g_open = false; }

}  // namespace Eng
