#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Mixer.h"

using namespace Eng;

namespace {

std::shared_ptr<AudioClip> Constant(float value, int channels, int rate, int frames) {
  return std::make_shared<AudioClip>("c", channels, rate, std::vector<float>(static_cast<size_t>(frames * channels), value));
}

int FramesUntilFinished(Mixer& m, uint64_t id, int limit) {
  for (int f = 0; f < limit; ++f) {
    float out[2];
    m.Mix(out, 1);
    for (uint64_t done : m.CollectFinished())
      if (done == id) return f + 1;
  }
  return -1;
}

TEST(MixerTest, ResamplesSoAClipLastsItsOwnDuration) {
  // 100 frames at 22050 Hz last 200 frames at 44100 Hz; at 48000 Hz about 218.
  struct Case {
    int clipRate, mixRate, expected;
  } cases[] = {{22050, 44100, 200}, {44100, 44100, 100}, {48000, 24000, 50}, {22050, 48000, 218}};
  for (const auto& c : cases) {
    Mixer m(c.mixRate, 2);
    m.Play(1, Constant(0.1f, 1, c.clipRate, 100), false, 1.0f);
    EXPECT_NEAR(FramesUntilFinished(m, 1, 1000), c.expected, 1) << c.clipRate << " -> " << c.mixRate;
  }
}

TEST(MixerTest, MixesMonoToBothChannelsWithVolumesAndClamps) {
  Mixer m(44100, 2);
  m.Play(1, Constant(0.25f, 1, 44100, 64), false, 1.0f);
  m.Play(2, Constant(0.5f, 2, 44100, 64), false, 0.5f);
  float out[8];
  m.Mix(out, 4);
  for (float v : out) EXPECT_NEAR(v, 0.5f, 1e-6f);

  m.Play(3, Constant(1.0f, 1, 44100, 64), true, 1.0f);
  m.Mix(out, 4);
  for (float v : out) EXPECT_FLOAT_EQ(v, 1.0f);  // 1.5 clamped

  Mixer mono(44100, 1);
  mono.Play(1, std::make_shared<AudioClip>("lr", 2, 44100, std::vector<float>{0.2f, 0.6f, 0.2f, 0.6f}), false, 1.0f);
  mono.Mix(out, 1);
  EXPECT_NEAR(out[0], 0.4f, 1e-6f);
}

TEST(MixerTest, LoopsUntilStoppedAndAReplayStartsOver) {
  Mixer m(44100, 2);
  m.Play(7, Constant(0.1f, 1, 44100, 10), true, 1.0f);
  std::vector<float> buf(2 * 1000);
  m.Mix(buf.data(), 1000);
  EXPECT_TRUE(m.CollectFinished().empty());
  EXPECT_EQ(m.activeVoices(), 1);
  EXPECT_NEAR(buf.back(), 0.1f, 1e-6f);
  m.Stop(7);
  m.Mix(buf.data(), 10);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_FLOAT_EQ(buf[0], 0.0f);

  // Playing the same id again restarts the voice instead of adding a second one.
  m.Play(8, Constant(0.1f, 1, 44100, 100), false, 1.0f);
  m.Mix(buf.data(), 60);
  m.Play(8, Constant(0.1f, 1, 44100, 100), false, 1.0f);
  EXPECT_EQ(FramesUntilFinished(m, 8, 1000), 100);
}

TEST(MixerTest, TheSilentPathKeepsTime) {
  Mixer m(44100, 2);
  m.Play(1, Constant(0.1f, 1, 22050, 2205), false, 1.0f);  // 0.1 s
  m.Mix(nullptr, 4000);
  EXPECT_TRUE(m.CollectFinished().empty());
  m.Mix(nullptr, 500);
  EXPECT_EQ(m.CollectFinished(), std::vector<uint64_t>{1});
}

}  // namespace
