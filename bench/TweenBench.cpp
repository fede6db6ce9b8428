// The tween manager's per-frame cost: many transform tweens running at once (a board full
// of pulsing markers), and the churn of short tweens made and finished every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace Eng;

constexpr float kFrame = 1.0f / 60.0f;

void BM_TweenFrameManyRunning(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  auto& tweens = scene.Service<TweenManager>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform& t = scene.CreateObject("marker").transform();
    Tweens::Scale(t, 1.5f, 0.3f).SetLoops(-1, LoopType::Yoyo);
    Tweens::MoveLocalY(t, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  }
  for (auto _ : state) {
    ++Time::frameCount;
    tweens.Update(kFrame, kFrame);
  }
  state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_TweenFrameManyRunning)->Arg(100)->Arg(1000);

void BM_TweenShortLivedChurn(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  auto& tweens = scene.Service<TweenManager>();
  std::vector<float> values(64, 0.0f);
  for (auto _ : state) {
    ++Time::frameCount;
    // Each frame a few one-frame tweens start and the ones from last frame finish.
    for (int i = 0; i < 8; ++i) {
      float& v = values[static_cast<size_t>((Time::frameCount * 8 + i) % 64)];
      tweens.To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, kFrame);
    }
    tweens.Update(kFrame, kFrame);
  }
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenShortLivedChurn);

void BM_TweenSequenceFrame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  auto& tweens = scene.Service<TweenManager>();
  Transform& t = scene.CreateObject("emoji").transform();
  for (int i = 0; i < 100; ++i) {
    Sequence s = tweens.NewSequence();
    s.Append(Tweens::Scale(t, 1.3f, 0.5f).SetEase(Ease::OutElastic))
        .AppendInterval(0.5f)
        .Append(Tweens::Scale(t, 0.9f, 0.2f))
        .AppendInterval(0.5f)
        .AppendCallback([] {});
    s.SetLoops(-1);
  }
  for (auto _ : state) {
    ++Time::frameCount;
    tweens.Update(kFrame, kFrame);
  }
}
BENCHMARK(BM_TweenSequenceFrame);

}  // namespace
