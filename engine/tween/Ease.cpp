/*
 * Turns a tween's progress from 0 to 1 into an eased fraction, one formula per curve. Evaluate
 * settles the ends first, so the helpers only work inside that range. The power, back and elastic
 * families are written once as an "in" curve, which `out` turns around and InOut halves and
 * mirrors; bounce starts from its "out" form instead. Back and elastic curves leave the 0 to 1
 * range on the way, so callers must accept such values.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Eng::Easing {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;           // about 10% overshoot
// InOut halves its curve and would halve the overshoot too; the larger constant brings it back to
// about 10%.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
// InOut runs its curve at double speed, so this period spans 0.225 of the whole tween.
constexpr float kElasticPeriodInOut = 0.45f;

// Four parabolas with the same steepness, each ending at 1. Since n equals d * d, the first
// reaches 1 at t = 1/d, about 0.364. The next ones dip to 0.75, 0.9375 and 0.984375, at t of about
// 0.545, 0.818 and 0.955. Changing one offset alone would make the curve jump where two arcs meet.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The in-out form of an "in" curve: the first half runs it, the second half mirrors it.
template <class F>
float InOut(float t, F in) {
  // With a square, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875. Both
  // halves meet at 0.5 because `in` yields 1 at 1.
  return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float InPow(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InElastic(float t, float period) {
  // A quarter period of shift puts the sine at its peak when t is 1, so the curve ends at 1 while
  // the power of two grows from about 0.001 to 1.
  const float s = period / 4.0f;
  return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * (2.0f * kPi) / period);
}

}  // namespace

// The first test is written as a negation so that NaN also gives 0.
float Evaluate(Ease ease, float t) {
  // The ends are pinned so that a finished tween lands exactly on its end value even for
  // curves (expo, elastic) whose formulas only approach it.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Runs an "in" curve backwards and upside down: for a square, t = 0.5 gives 1 - 0.25 = 0.75.
  auto out = [t](auto in) { return 1.0f - in(1.0f - t); };
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return out([](float u) { return InPow(u, 2); });
    case Ease::InOutQuad: return InOut(t, [](float u) { return InPow(u, 2); });
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return out([](float u) { return InPow(u, 3); });
    case Ease::InOutCubic: return InOut(t, [](float u) { return InPow(u, 3); });
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return out([](float u) { return InPow(u, 4); });
    case Ease::InOutQuart: return InOut(t, [](float u) { return InPow(u, 4); });
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return out([](float u) { return InPow(u, 5); });
    case Ease::InOutQuint: return InOut(t, [](float u) { return InPow(u, 5); });
    // Near t = 0 this is still about 0.001, so the curve starts with a tiny step from the pinned
    // 0.
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo: return InOut(t, [](float u) { return u <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (u - 1.0f)); });
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    // Rounding could push the difference just below zero, and the square root would then be NaN.
    case Ease::InOutCirc: return InOut(t, [](float u) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u)); });
    // Negative until t passes kBack / (kBack + 1), about 0.63: at t = 0.5 it is about -0.088, a
    // pull back before the move.
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: return out([](float u) { return u * u * ((kBack + 1.0f) * u - kBack); });
    case Ease::InOutBack: return InOut(t, [](float u) { return u * u * ((kBackInOut + 1.0f) * u - kBackInOut); });
    case Ease::InElastic: return InElastic(t, kElasticPeriod);
    case Ease::OutElastic: return out([](float u) { return InElastic(u, kElasticPeriod); });
    case Ease::InOutElastic: return InOut(t, [](float u) { return InElastic(u, kElasticPeriodInOut); });
    // The same turn as `out`, applied the other way, since the bounce is defined from its end.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(t, [](float u) { return 1.0f - OutBounce(1.0f - u); });
  }
  // A value outside the enumerators eases linearly.
  return t;
}

// The results are string literals, so callers may keep the pointer; a value outside the
// enumerators gives "?".
const char* Name(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InQuint: return "InQuint";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutQuint: return "InOutQuint";
    case Ease::InExpo: return "InExpo";
    case Ease::OutExpo: return "OutExpo";
    case Ease::InOutExpo: return "InOutExpo";
    case Ease::InCirc: return "InCirc";
    case Ease::OutCirc: return "OutCirc";
    case Ease::InOutCirc: return "InOutCirc";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
  }
  return "?";
}

}  // namespace Eng::Easing
