#pragma once
// Vibration. On a machine with a rumble device (a phone, a game pad) SDL's haptic API plays
// it, in a browser the page's vibration call; elsewhere Vibrate does nothing. Every request
// is counted whether or not a device answers, so tests can tell that the game asked.
#include <cstdint>
#include <vector>

namespace Eng {

class Haptics {
 public:
  // Looks for a device. On the desktop it is only looked for when SDL already runs a
  // window (the headless loop and the tests never touch the haptic subsystem). Calling it
  // again is harmless.
  static void Initialise();
  static void Vibrate(int milliseconds);
  static bool hasDevice();
  static bool initialised();

  // What the game asked for, newest last (kept to the last 256 requests).
  static const std::vector<int>& requests();
  static int64_t requestCount();
  static void ClearRequests();

  // Closes the device (application exit, tests).
  static void Shutdown();
};

}  // namespace Eng
