#pragma once
// The platform's vibration: a rumble device through SDL on the desktop, the vibration call
// of the page's navigator in a browser. Each has its own HapticDevice.cpp, picked by the
// build. Haptics keeps the record of what was asked; this only plays it.
#include <string>

namespace Eng {

class HapticDevice {
 public:
  // Looks for a device; false when there is none (then Play must not be called). `name`
  // says which one was found.
  static bool Open(std::string& name);
  static void Play(int milliseconds);
  static void Close();
};

}  // namespace Eng
