#pragma once
// A sound held in memory: 16-bit PCM WAV or Ogg Vorbis files (mono or stereo, any rate),
// kept as floats at the file's own rate. The mixer resamples to the device's rate as it plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Eng {

class AudioClip {
 public:
  AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

  // Reads a WAV file. On any problem the engine log gets one error line naming the file and
  // what is wrong, and the result is null.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // Reads a WAV or an Ogg Vorbis file (told apart by their first bytes). A sound may ship as
  // Ogg Vorbis under the name of its WAV (the web bundle does, to stay small): where `x.wav`
  // is asked for and missing, `x.ogg` is read. Errors as LoadWav.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // Far beyond any sound file (the music is half a MiB).
  static constexpr size_t kMaxBytes = size_t{64} << 20;
  // Load, kept for the rest of the process: every fresh start of the game in one process
  // (the explorer makes thousands) shares one decoding of each file. A file that changed
  // on disk since (its size or time of change) is read again. Null results are not kept.
  static std::shared_ptr<AudioClip> LoadShared(const std::string& path);
  // Parses WAV bytes; on failure returns null and, if given, sets `error` to the reason.
  static std::shared_ptr<AudioClip> ParseWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                             std::string* error = nullptr);
  static std::shared_ptr<AudioClip> ParseOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                             std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return sampleRate_; }
  int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
  // Interleaved, -1..1.
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<float> samples_;
};

// Writes 16-bit PCM WAV bytes (tests and tools make clips with it).
std::vector<uint8_t> EncodeWav16(const std::vector<float>& interleaved, int channels, int sampleRate);

}  // namespace Eng
