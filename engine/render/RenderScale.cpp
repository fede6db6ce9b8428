#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace Eng {
namespace {

// Over this share of the target a run of frames is too slow; the new scale aims under it by
// the same margin, and a step up is taken only when it is expected to stay there.
constexpr double kTooSlow = 1.15;
constexpr double kAim = 0.9;

}  // namespace

RenderScale::RenderScale(float fixed)
    : fixed_(fixed > 0.0f ? std::clamp(fixed, kLowestFixed, 1.0f) : 0.0f), scale_(fixed_ > 0.0f ? fixed_ : 1.0f) {
  frames_.reserve(kFramesPerJudgement);
}

bool RenderScale::AddFrame(double seconds, double targetSeconds) {
  if (!automatic() || !(targetSeconds > 0.0) || !(seconds > 0.0) || seconds >= kStallSeconds) return false;
  frames_.push_back(seconds);
  if (static_cast<int>(frames_.size()) < kFramesPerJudgement) return false;
  // The median: a few slow frames (a sound starting, a level built) do not move the scale.
  std::nth_element(frames_.begin(), frames_.begin() + kFramesPerJudgement / 2, frames_.end());
  const double median = frames_[kFramesPerJudgement / 2];
  frames_.clear();

  const float before = scale_;
  if (median > targetSeconds * kTooSlow && scale_ > kMin) {
    // The scene's cost goes with its pixels, the square of the scale.
    const double wanted = scale_ * std::sqrt(targetSeconds * kAim / median);
    const float stepped = static_cast<float>(std::floor(wanted / kStep + 1e-6)) * kStep;
    scale_ = std::max(kMin, std::min(stepped, scale_ - kStep));
  } else if (scale_ < 1.0f) {
    const float up = std::min(1.0f, scale_ + kStep);
    const double grows = static_cast<double>(up) * up / (static_cast<double>(scale_) * scale_);
    if (median * grows < targetSeconds * kAim) scale_ = up;
  }
  return scale_ != before;
}

}  // namespace Eng
