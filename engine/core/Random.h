#pragma once
#include <cstdint>
#include <random>

namespace Eng {

// One seedable uniform source for the whole game, so a seeded run replays identically.
class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  // Uniform in [min, max] for floats, [min, max) for integers (max <= min gives min).
  static float Range(float min, float max);
  static int Range(int min, int max);
  static float Value();  // [0, 1]
  static std::mt19937_64& Engine();
};

}  // namespace Eng
