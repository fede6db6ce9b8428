#include "engine/services/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace Eng {
namespace {
SDL_Haptic* g_device = nullptr;
bool g_initialised = false;
bool g_ownsSubsystem = false;
std::vector<int> g_requests;
int64_t g_requestCount = 0;
constexpr size_t kKeptRequests = 256;
}  // namespace

void Haptics::Initialise() {
  if (g_initialised) return;
  g_initialised = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;  // no haptic support: stay silent
    g_ownsSubsystem = true;
  }
  for (int i = 0; i < SDL_NumHaptics() && !g_device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      g_device = h;
      Log::Info(std::string("haptics: using ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "rumble device"));
    } else {
      SDL_HapticClose(h);
    }
  }
}

void Haptics::Vibrate(int milliseconds) {
  ++g_requestCount;
  g_requests.push_back(milliseconds);
  if (g_requests.size() > kKeptRequests) g_requests.erase(g_requests.begin());
  if (!g_device || milliseconds <= 0) return;
  SDL_HapticRumblePlay(g_device, 0.6f, static_cast<Uint32>(milliseconds));
}

bool Haptics::hasDevice() { return g_device != nullptr; }
bool Haptics::initialised() { return g_initialised; }
const std::vector<int>& Haptics::requests() { return g_requests; }
int64_t Haptics::requestCount() { return g_requestCount; }

void Haptics::ClearRequests() {
  g_requests.clear();
  g_requestCount = 0;
}

void Haptics::Shutdown() {
  if (g_device) SDL_HapticClose(g_device);
  g_device = nullptr;
  if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  g_ownsSubsystem = false;
  g_initialised = false;
}

}  // namespace Eng
