#include "engine/services/HapticDevice.h"

#include <SDL.h>

namespace Eng {
namespace {
SDL_Haptic* g_device = nullptr;
bool g_ownsSubsystem = false;
}  // namespace

bool HapticDevice::Open(std::string& name) {
  if (g_device) return true;
  // Only looked for when SDL already runs a window: the headless loop and the tests never
  // touch the haptic subsystem.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;  // no haptic support: stay silent
    g_ownsSubsystem = true;
  }
  for (int i = 0; i < SDL_NumHaptics() && !g_device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      g_device = h;
      name = SDL_HapticName(i) ? SDL_HapticName(i) : "rumble device";
    } else {
      SDL_HapticClose(h);
    }
  }
  return g_device != nullptr;
}

void HapticDevice::Play(int milliseconds) {
  if (g_device) SDL_HapticRumblePlay(g_device, 0.6f, static_cast<Uint32>(milliseconds));
}

void HapticDevice::Close() {
  if (g_device) SDL_HapticClose(g_device);
  g_device = nullptr;
  if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  g_ownsSubsystem = false;
}

}  // namespace Eng
