// The widget layer's frame work: walking a screen's worth of widgets into the draw list,
// and the mixer filling one device buffer with music and clicks.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VectorSprites.h"

namespace {

using namespace Eng;

// n panels, each a sliced image with a label and an icon button: a busy result screen at n = 10.
void BM_UiRebuild(benchmark::State& state) {
  Time::Reset();
  Log::SetQuiet(true);
  Scene scene;
  auto& canvasObj = scene.CreateObject("Canvas");
  canvasObj.AddComponent<Canvas>();
  const Sprite panel = VectorSprites::RoundedRect(64, 64, 16.0f);
  const Sprite icon = VectorSprites::MakeIcon(Icon::Retry, 96);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& p = scene.CreateObject("Panel", &canvasObj.transform());
    p.AddComponent<RectTransform>().Place(Vec2(0.5f, 1.0f), Vec2(0.0f, -100.0f - 160.0f * i), Vec2(900.0f, 140.0f));
    auto& img = p.AddComponent<Image>();
    img.sprite = panel;
    img.type = Image::Type::Sliced;
    img.sliceBorder = Vec4(VectorSprites::RoundedRectBorder(16.0f));
    auto& label = scene.CreateObject("Label", &p.transform());
    label.AddComponent<RectTransform>().Stretch(Vec2(30.0f, 10.0f), Vec2(200.0f, 10.0f));
    auto& text = label.AddComponent<Text>();
    text.text = "Level " + std::to_string(i + 1) + " complete in 41 s";
    text.fontSize = 56.0f;
    text.alignment = TextAnchor::MiddleLeft;
    auto& b = scene.CreateObject("Retry", &p.transform());
    b.AddComponent<RectTransform>().Place(Vec2(1.0f, 0.5f), Vec2(-30.0f, 0.0f), Vec2(100.0f, 100.0f));
    b.AddComponent<Image>().sprite = icon;
    b.AddComponent<Button>();
  }
  UiSystem& ui = UiSystem::Of(scene);
  ui.Rebuild();  // glyphs into the atlas once
  for (auto _ : state) {
    ui.Rebuild();
    benchmark::DoNotOptimize(ui.drawList().quads.data());
  }
  state.counters["quads"] = static_cast<double>(ui.drawList().quads.size());
}
BENCHMARK(BM_UiRebuild)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// One 1024-frame stereo buffer at 48 kHz with a looping 22 kHz music clip and n clicks.
void BM_MixBuffer(benchmark::State& state) {
  Mixer mixer(48000, 2);
  auto music = std::make_shared<AudioClip>("music", 1, 22050, std::vector<float>(22050 * 12, 0.1f));
  auto click = std::make_shared<AudioClip>("click", 1, 22050, std::vector<float>(22050, 0.2f));
  mixer.Play(1, music, true, 0.8f);
  for (int i = 0; i < state.range(0); ++i) mixer.Play(2 + i, click, true, 1.0f);
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
