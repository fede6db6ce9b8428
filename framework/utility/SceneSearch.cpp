#include "framework/utility/SceneSearch.h"

#include <cmath>
#include <cstdio>

namespace ProjectUtility::Engine::Core::Utility {

std::string FPSDisplay::Text() const {
  const float ms = deltaTime * 1000.0f;
  const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", ms, fps);
  return buffer;
}

}  // namespace ProjectUtility::Engine::Core::Utility
