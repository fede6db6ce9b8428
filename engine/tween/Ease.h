#pragma once
#include <functional>

namespace Eng {

// Easing curves: each maps the linear progress 0..1 of a tween to the eased progress.
// Every curve starts at exactly 0 and ends at exactly 1; Back and Elastic overshoot in between.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// A designer-drawn curve in place of one of the named ones.
using EaseCurve = std::function<float(float)>;

namespace Easing {

// Eased progress for linear progress t; t outside 0..1 is clamped.
float Evaluate(Ease ease, float t);

// Every named curve, for tools and tests that walk the whole set.
constexpr Ease kAll[] = {
    Ease::Linear,
    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
    Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
    Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,
    Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,
    Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,
    Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,
    Ease::InBack,    Ease::OutBack,    Ease::InOutBack,
    Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,
};

const char* Name(Ease ease);

}  // namespace Easing
}  // namespace Eng
