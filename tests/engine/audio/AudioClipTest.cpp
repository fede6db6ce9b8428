/*
 * Checks which WAV inputs give a clip and what error is told for those that do not. The parsing
 * tests work in memory: Ramp encodes a known signal, Set16 and Set32 patch its header, and
 * ParseWav gives back a clip, or null with a reason. The tests of refused files on disk gather the
 * errors through a log listener, taken off again before the gathered lines are checked. The fixed
 * offsets rest on a 44-byte header from EncodeWav16: the 'fmt ' chunk at 12, its body at 20, the
 * 'data' chunk at 36.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "support/FifoRead.h"
#include "support/TempFolder.h"

using namespace Eng;

namespace {

// Samples are interleaved: the first channel climbs from 0 towards 1 and a second one mirrors it
// below zero, so a swapped or misread channel shows in the sign. Of 400 frames, frame 200 holds
// 0.5 and -0.5.
std::vector<uint8_t> Ramp(int channels, int rate, int frames) {
  std::vector<float> s;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) s.push_back((c == 0 ? 1.0f : -1.0f) * static_cast<float>(f) / frames);
  return EncodeWav16(s, channels, rate);
}

// Overwrites two bytes in place, low byte first as WAV stores numbers; the buffer must already
// reach past at + 1.
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A chunk the reader must step over, inserted before 'fmt '; odd-sized so the padding byte matters.
std::vector<uint8_t> WithJunkChunk(std::vector<uint8_t> b) {
  // The chunk declares 3 bytes but four follow. A reader that skipped just the declared 3 would
  // look for 'fmt ' one byte early.
  const uint8_t junk[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 12 is just past the RIFF id, the size and the WAVE tag, where the first chunk starts.
  b.insert(b.begin() + 12, std::begin(junk), std::end(junk));
  return b;
}

TEST(AudioClipTest, ReadsMonoAndStereoSixteenBitFiles) {
  struct Case {
    int channels, rate;
  } cases[] = {{1, 22050}, {2, 44100}, {1, 8000}};
  for (const auto& c : cases) {
    std::string error;
    auto clip = AudioClip::ParseWav(Ramp(c.channels, c.rate, 400), "ramp", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->frames(), 400);
    EXPECT_FLOAT_EQ(clip->length(), 400.0f / c.rate);
    // The first channel's sample of frame 200: 200 / 400 = 0.5, with room for rounding to 16 bits.
    EXPECT_NEAR(clip->samples()[static_cast<size_t>(200 * c.channels)], 0.5f, 1e-3f);
    if (c.channels == 2) {
      EXPECT_NEAR(clip->samples()[200 * 2 + 1], -0.5f, 1e-3f);
    }
  }
}

TEST(AudioClipTest, StepsOverUnknownChunksAndReadsTheExtensibleFormat) {
  auto clip = AudioClip::ParseWav(WithJunkChunk(Ramp(1, 22050, 100)), "junk");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 100);

  // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format: 40-byte fmt chunk.
  std::vector<uint8_t> b = Ramp(2, 48000, 50);
  // Keeps everything up to the end of the 16-byte format body. The 24 bytes of the tail then bring
  // that body to the 40 declared at offset 16, and the data chunk follows unchanged.
  std::vector<uint8_t> ext(b.begin(), b.begin() + 36);
  Set32(ext, 16, 40);
  Set16(ext, 20, 0xFFFE);
  const uint8_t tail[] = {22, 0, 16, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  ext.insert(ext.end(), std::begin(tail), std::end(tail));
  ext.insert(ext.end(), b.begin() + 36, b.end());
  // The RIFF size leaves out its own first 8 bytes, so it can be set only once all the parts are
  // in: 268 bytes in all give 260.
  Set32(ext, 4, static_cast<uint32_t>(ext.size() - 8));
  std::string error;
  clip = AudioClip::ParseWav(ext, "ext", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frames(), 50);
}

TEST(AudioClipTest, RejectsBrokenFilesWithAReason) {
  const std::vector<uint8_t> good = Ramp(1, 22050, 100);
  struct Case {
    const char* what;
    // Each maker damages a fresh copy, so no case affects the next. The 8-bit and six-channel
    // cases also set a matching block alignment (1 x 1 = 1 and 6 x 2 = 12), so that the alignment
    // cannot be the reason for refusal.
    std::function<std::vector<uint8_t>()> make;
    const char* reason;
  } cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "not a RIFF/WAVE file"},
      {"not riff", [&] { auto b = good; std::memcpy(b.data(), "RIFX", 4); return b; }, "not a RIFF/WAVE file"},
      {"truncated data", [&] { auto b = good; b.resize(b.size() - 10); return b; }, "runs past the end"},
      {"chunk size huge", [&] { auto b = good; Set32(b, 16, 0xFFFFFFF0u); return b; }, "runs past the end"},
      {"no data chunk", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 36); }, "no 'data' chunk"},
      {"no fmt chunk", [&] { auto b = good; std::memcpy(b.data() + 12, "fmtX", 4); return b; }, "no 'fmt ' chunk"},
      {"float samples", [&] { auto b = good; Set16(b, 20, 3); return b; }, "not PCM"},
      {"8-bit", [&] { auto b = good; Set16(b, 34, 8); Set16(b, 32, 1); return b; }, "only 16-bit"},
      {"six channels", [&] { auto b = good; Set16(b, 22, 6); Set16(b, 32, 12); return b; }, "mono or stereo"},
      {"zero rate", [&] { auto b = good; Set32(b, 24, 0); return b; }, "sample rate"},
      {"bad block align", [&] { auto b = good; Set16(b, 32, 3); return b; }, "block alignment"},
      {"no samples", [] { return EncodeWav16({}, 1, 22050); }, "no samples"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::ParseWav(c.make(), "x", &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(AudioClipTest, LoadingABrokenFileLogsItsNameAndReturnsNothing) {
  const auto path = std::filesystem::temp_directory_path() / ("vantrel-broken-" + std::to_string(::getpid()) + ".wav");
  { std::ofstream(path, std::ios::binary) << "RIFF1234WAVEjunk"; }
  std::vector<std::string> errors;
  Log::SetQuiet(true);
  const int id = Log::AddListener([&](Log::Level level, const std::string& line) {
    if (level == Log::Level::Error) errors.push_back(line);
  });
  EXPECT_EQ(AudioClip::LoadWav(path.string()), nullptr);
  EXPECT_EQ(AudioClip::LoadWav(path.string() + ".missing"), nullptr);
  Log::RemoveListener(id);
  Log::SetQuiet(false);
  std::filesystem::remove(path);
  // One error for the broken file and one for the missing one. This stops the test on a wrong
  // count before errors[0] is read, and comes after the clean-up so that stopping leaves no
  // listener or file behind.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find(path.string()), std::string::npos);
  EXPECT_NE(errors[0].find("no 'fmt ' chunk"), std::string::npos);
}

TEST(AudioClipTest, TheShippedSoundsLoad) {
  for (const char* name : {"music.wav", "click.wav"}) {
    auto clip = AudioClip::LoadWav(std::string(VANTREL_SOURCE_DIR) + "/content/sounds/" + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->frames(), 0);
  }
}

}  // namespace

// A FIFO among the sounds would stop the game at its first sound if opening it waited for
// a writer; it is refused as what it is, and play goes on without that sound.
TEST(AudioClipTest, AFifoInPlaceOfASoundIsRefusedWithoutWaitingOnIt) {
  Vantrel::Testing::TempFolder dir{"vantrel-sound"};
  ASSERT_EQ(::mkfifo((dir / "step.wav").c_str(), 0600), 0);
  // No music.wav is made, so asking for it has to lead on to this Ogg.
  ASSERT_EQ(::mkfifo((dir / "music.ogg").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::function<std::shared_ptr<AudioClip>()> load;
    // The pipe the load would open, which is not always the path asked for: the last case asks for
    // music.wav and meets music.ogg.
    std::string fifo;
    std::string error;
  } cases[] = {
      {"a WAV", [&dir] { return AudioClip::Load(dir / "step.wav"); }, dir / "step.wav",
       "audio: cannot read " + (dir / "step.wav") + " (it is a FIFO, not a regular file)"},
      {"a WAV read as one", [&dir] { return AudioClip::LoadWav(dir / "step.wav"); }, dir / "step.wav",
       "audio: cannot read " + (dir / "step.wav") + " (it is a FIFO, not a regular file)"},
      {"the Ogg read for a missing WAV", [&dir] { return AudioClip::Load(dir / "music.wav"); }, dir / "music.ogg",
       "audio: cannot read " + (dir / "music.ogg") + " (it is a FIFO, not a regular file)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const int listener = Log::AddListener([&errors](Log::Level level, const std::string& line) {
      if (level == Log::Level::Error) errors.push_back(line);
    });
    std::shared_ptr<AudioClip> clip;
    EXPECT_TRUE(Vantrel::Testing::ReturnsWithoutAWriter(c.fifo, [&clip, &c] { clip = c.load(); })) << c.what;
    Log::RemoveListener(listener);
    EXPECT_EQ(clip, nullptr) << c.what;
    // Exactly one line for each load: the fall-back from WAV to Ogg must not report twice.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_EQ(errors[0], c.error) << c.what;
  }
}
