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

namespace {

// A ramp: frame i holds the value i / 1000, so a mixed sample says where the voice had got to.
std::shared_ptr<AudioClip> Ramp(int frames, int rate) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / 1000.0f;
  return std::make_shared<AudioClip>("ramp", 1, rate, s);
}

TEST(MixerTest, VoicesTakenFromOneMixerGoOnInAnotherWhereTheyHadGot) {
  Mixer silent(44100, 2);
  silent.Play(7, Ramp(800, 44100), true, 0.5f);
  silent.Play(8, Ramp(800, 44100), false, 1.0f);
  silent.Stop(8);  // a pending stop counts: that voice is not carried over
  silent.Mix(nullptr, 300);

  std::vector<Mixer::VoiceState> voices = silent.TakeVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].id, 7u);
  EXPECT_TRUE(voices[0].loop);
  EXPECT_NEAR(voices[0].position, 300.0, 1e-9);
  EXPECT_EQ(silent.activeVoices(), 0);

  Mixer device(44100, 2);
  device.Play(voices[0].id, voices[0].clip, voices[0].loop, voices[0].volume, voices[0].position);
  float out[2];
  device.Mix(out, 1);
  EXPECT_NEAR(out[0], 0.5f * 0.3f, 1e-6f) << "frame 300 of the ramp, at the voice's volume";
  // A start past the clip's end is no place to start: from the beginning instead.
  device.Play(9, Ramp(800, 44100), false, 1.0f, 5000.0);
  device.Stop(7);
  device.Mix(out, 1);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
}

}  // namespace
