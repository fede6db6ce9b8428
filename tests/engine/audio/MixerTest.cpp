#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

namespace {

std::shared_ptr<AudioClip> Sine(double hz, int rate, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  const double pi = std::acos(-1.0);
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * pi * hz * i / rate));
  return std::make_shared<AudioClip>("sine", 1, rate, s);
}

// Goertzel: the power of one frequency in a run of samples.
double PowerAt(const std::vector<float>& x, double hz, int rate) {
  const double w = 2.0 * std::acos(-1.0) * hz / rate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST(MixerTest, ConvertingTheRateLeavesNoImagesOfATone) {
  // 4800 frames at 48 kHz are 0.1 s: every frequency checked is a whole number of cycles in
  // them, so nothing leaks between the bins. The images of a tone f at 22,050 Hz lie at
  // 22050 - f, 22050 + f and their reflections about 24 kHz.
  for (double tone : {1000.0, 3000.0, 5000.0}) {
    Mixer m(48000, 1);
    m.Play(1, Sine(tone, 22050, 22050), false, 1.0f);
    std::vector<float> out(4800);
    m.Mix(out.data(), 4800);  // past the start
    m.Mix(out.data(), 4800);
    const double signal = PowerAt(out, tone, 48000);
    EXPECT_GT(signal, 0.9 * std::pow(0.5 * 4800 / 2, 2)) << tone << " Hz lost level";
    for (double image : {22050.0 - tone, 22050.0 + tone, 48000.0 - (22050.0 + tone), 2 * tone, 3 * tone, 7000.0, 11000.0,
                         13000.0, 17000.0, 19000.0}) {
      if (image > 24000.0 || image == tone) continue;
      const double db = 10.0 * std::log10(PowerAt(out, image, 48000) / signal);
      EXPECT_LT(db, -50.0) << tone << " Hz tone leaves " << image << " Hz at " << db << " dB";
    }
  }
}

TEST(MixerTest, SmallMixCallsGiveTheSameSoundAsOneBigCall) {
  // A looping clip whose length is not a whole number of output frames, so the seam falls
  // between frames and the read position carries a fraction across calls and across the seam.
  auto clip = Sine(441.0, 22050, 2000);  // 40 whole cycles
  Mixer whole(48000, 2), pieces(48000, 2);
  whole.Play(1, clip, true, 1.0f);
  pieces.Play(1, clip, true, 1.0f);
  const int total = 20000;
  std::vector<float> a(2 * total), b(2 * total);
  whole.Mix(a.data(), total);
  const int sizes[] = {1, 7, 64, 333, 1024};
  int done = 0;
  for (int n = 0; done < total; n = (n + 1) % 5) {
    const int frames = std::min(total - done, sizes[n]);
    pieces.Mix(b.data() + 2 * done, frames);
    done += frames;
  }
  for (int i = 0; i < 2 * total; ++i) ASSERT_EQ(a[i], b[i]) << "sample " << i;

  // Across each seam the loop's sound stays smooth: no step larger than the sine's own.
  const float maxStep = 0.5f * 2.0f * std::acos(-1.0f) * 441.0f / 48000.0f * 1.05f;
  for (int f = 1; f < total; ++f) ASSERT_LT(std::abs(a[2 * f] - a[2 * f - 2]), maxStep) << "frame " << f;
}

}  // namespace

TEST(MixerTest, AClipIsResampledOnceForEachWayOfPlayingIt) {
  Mixer m(48000, 2);
  auto clip = Constant(0.25f, 1, 22050, 2205);  // a tenth of a second
  const auto once = m.AtOwnRate(clip, false);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->frequency(), 48000);
  EXPECT_EQ(m.AtOwnRate(clip, false), once) << "made again for a second playing";
  // A loop is whole frames round its seam: a tenth of a second at 48 kHz.
  const auto loop = m.AtOwnRate(clip, true);
  EXPECT_NE(loop, once);
  EXPECT_EQ(loop->frames(), 4800);
  EXPECT_NEAR(loop->samples()[2400], 0.25f, 1e-3f) << "a steady level stays steady";
  EXPECT_NEAR(loop->samples()[0], 0.25f, 1e-3f) << "the loop's seam reads across from its end";
  // At the mixer's own rate nothing is made.
  auto native = Constant(0.5f, 2, 48000, 10);
  EXPECT_EQ(m.AtOwnRate(native, false), native);
}

namespace {

// The silent device's mixer makes no copies at its rate, yet its voices keep the same time
// as a heard mixer's: they end on the same frame and hand over at the same place.
TEST(MixerTest, AMixerNobodyHearsKeepsTheTimeOfOneThatIsHeard) {
  const struct {
    int clipRate;
    bool loop;
  } cases[] = {{22050, false}, {22050, true}, {44100, false}, {48000, false}, {8000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clipRate) + (c.loop ? " loop" : ""));
    Mixer heard(44100, 2), unheard(44100, 2, false);
    EXPECT_FALSE(unheard.heard());
    auto clip = Constant(0.25f, 1, c.clipRate, 1000);
    heard.Play(1, clip, c.loop, 1.0f);
    unheard.Play(1, clip, c.loop, 1.0f);
    std::vector<float> out(2 * 97, 1.0f);
    int heardEnd = -1, unheardEnd = -1;
    for (int chunk = 0; chunk < 60; ++chunk) {
      heard.Mix(out.data(), 97);
      if (!heard.CollectFinished().empty() && heardEnd < 0) heardEnd = chunk;
      // Given a buffer anyway, it writes silence.
      unheard.Mix(out.data(), 97);
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
      if (!unheard.CollectFinished().empty() && unheardEnd < 0) unheardEnd = chunk;
      if (chunk == 9) {
        // Half way (or past the end of a single playing): the same place in the clip.
        std::vector<Mixer::VoiceState> a = heard.TakeVoices(), b = unheard.TakeVoices();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
          EXPECT_DOUBLE_EQ(a[i].position, b[i].position);
          heard.Play(a[i].id, a[i].clip, a[i].loop, a[i].volume, a[i].position);
          unheard.Play(b[i].id, b[i].clip, b[i].loop, b[i].volume, b[i].position);
        }
      }
    }
    EXPECT_EQ(unheardEnd, heardEnd);
    if (c.loop) EXPECT_EQ(heardEnd, -1) << "a loop never ends";
    else EXPECT_GE(heardEnd, 0);
  }
}

}  // namespace
