#include "framework/utility/SceneSearch.h"

#include <cmath>
#include <cstdio>

namespace ProjectUtility::Engine::Core::Utility {


}  // namespace ProjectUtility::Engine::Core::Utility
