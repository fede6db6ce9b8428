/*
 * Keeps a process-wide record of vibration requests and passes the playable ones to HapticDevice.
 * Requests are recorded even before Initialise or without a device; only playing needs both.
 */
#include "engine/services/Haptics.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/HapticDevice.h"

namespace Eng {
namespace {
bool g_device = false;
bool g_initialised = false;
std::vector<int> g_requests;
int64_t g_requestCount = 0;
constexpr size_t kKeptRequests = 256;
}  // namespace

void Haptics::Initialise() {
  if (g_initialised) return;
  // Set before the search, so a failed one is not repeated until Shutdown clears the flag.
  g_initialised = true;
  std::string name;
  g_device = HapticDevice::Open(name);
  if (g_device) Log::Info("haptics: using " + name);
}

void Haptics::Vibrate(int milliseconds) {
  if (Time::unseen) return;  // a frame caught up at once is not felt
  ++g_requestCount;
  g_requests.push_back(milliseconds);
  // Drops the oldest: after 257 requests 256 are kept, while g_requestCount reads 257.
  if (g_requests.size() > kKeptRequests) g_requests.erase(g_requests.begin());
  // Zero and negative lengths stay in the record but go no further; the SDL device casts to
  // unsigned, so -1 would become a huge duration.
  if (!g_device || milliseconds <= 0) return;
  HapticDevice::Play(milliseconds);
}

bool Haptics::hasDevice() { return g_device; }
bool Haptics::initialised() { return g_initialised; }
const std::vector<int>& Haptics::requests() { return g_requests; }
int64_t Haptics::requestCount() { return g_requestCount; }

void Haptics::ClearRequests() {
  g_requests.clear();
  g_requestCount = 0;
}

// The request record survives this; only ClearRequests empties it.
void Haptics::Shutdown() {
  HapticDevice::Close();
  g_device = false;
  g_initialised = false;
}

}  // namespace Eng
