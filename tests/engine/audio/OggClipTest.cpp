// Sounds shipped as Ogg Vorbis (the web bundle's music) load as clips like WAV files do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace fs = std::filesystem;
using Eng::AudioClip;

namespace {

// A 0.5 s 440 Hz tone, mono at 22050 Hz (made with sox).
const std::string kTone = std::string(VANTREL_TEST_DIR) + "/engine/audio/fixtures/tone.ogg";

// Reads in binary, byte for byte. A file that can't be opened gives an empty vector rather than an
// error.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes a folder with a random name and deletes it with its contents at the end of the scope.
// Removal reports through an error code, so a failure there can't throw out of the destructor.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("vantrel-ogg-" + std::to_string(std::random_device{}()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(OggClip, DecodesToTheFilesRateChannelsAndLength) {
  auto clip = AudioClip::ParseOgg(Bytes(kTone), "tone");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  float peak = 0.0f;
  for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, 0.5f, 0.05f) << "the tone was written at half volume";
}

TEST(OggClip, AMissingWavIsReadFromTheOggBesideIt) {
  TempFolder dir;
  // Only the .ogg exists in the folder. The clip is still named "music", without an extension.
  fs::copy_file(kTone, dir.path / "music.ogg");
  auto clip = AudioClip::Load((dir.path / "music.wav").string());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "music");
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  // With neither a .wav nor an .ogg of that name, the result is null.
  EXPECT_EQ(AudioClip::Load((dir.path / "absent.wav").string()), nullptr);
}

TEST(OggClip, BrokenStreamsAreRefusedWithAReason) {
  std::vector<uint8_t> cut = Bytes(kTone);
  // The first eighth keeps the start of a real Ogg stream, so this gets past the check that
  // refuses the RIFF bytes below.
  cut.resize(cut.size() / 8);
  std::string error;
  EXPECT_EQ(AudioClip::ParseOgg(cut, "cut", &error), nullptr);
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_EQ(AudioClip::ParseOgg({'R', 'I', 'F', 'F', 0, 0}, "wav", &error), nullptr);
  EXPECT_EQ(error, "not an Ogg file");
}
