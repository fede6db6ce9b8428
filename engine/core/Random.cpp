/*
 * Feeds its random values from one shared generator, so replaying a seed also needs the same order
 * of calls.
 */
#include "engine/core/Random.h"

namespace Eng {
namespace {
uint64_t g_seed = 5489u;
std::mt19937_64& Gen() {
  static std::mt19937_64 gen(g_seed);
  return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  g_seed = seed;
  Gen().seed(seed);
}
uint64_t Random::CurrentSeed() { return g_seed; }
std::mt19937_64& Random::Engine() { return Gen(); }

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(Gen());
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // This distribution includes both ends, so Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(Gen());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace Eng
