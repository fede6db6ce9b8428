#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace TweenTesting {

constexpr float kFrame = 1.0f / 60.0f;

// A scene stepped at the headless 1/60 s, with the clock, the default curve and the random
// source put back for every test.
class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    Eng::Random::Seed(7);
    savedEase_ = Eng::TweenManager::defaultEase;
  }
  void TearDown() override {
    Eng::TweenManager::defaultEase = savedEase_;
    Eng::Time::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kFrame);
  }
  Eng::TweenManager& tweens() { return scene.Service<Eng::TweenManager>(); }
  // A float the tests drive, bound to nothing.
  Eng::Tween FloatTo(float& v, float to, float duration) {
    return tweens().To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, to, duration);
  }

  Eng::Scene scene;
  std::vector<std::string> log;

 private:
  Eng::Ease savedEase_ = Eng::Ease::OutQuad;
};

}  // namespace TweenTesting
