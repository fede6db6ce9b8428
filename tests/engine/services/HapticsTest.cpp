#include <gtest/gtest.h>

#include "engine/services/Haptics.h"

using namespace Eng;

// Without a window (as in every test) there is no device: vibrating is counted and is
// otherwise a no-op.
TEST(HapticsTest, WithoutADeviceVibrateDoesNothingButIsCounted) {
  Haptics::Shutdown();
  Haptics::ClearRequests();
  Haptics::Vibrate(4);  // before Initialise as well: never a crash
  Haptics::Initialise();
  EXPECT_TRUE(Haptics::initialised());
  EXPECT_FALSE(Haptics::hasDevice());
  Haptics::Vibrate(4);
  Haptics::Vibrate(0);
  EXPECT_EQ(Haptics::requestCount(), 3);
  EXPECT_EQ(Haptics::requests(), (std::vector<int>{4, 4, 0}));
  Haptics::Shutdown();
}
