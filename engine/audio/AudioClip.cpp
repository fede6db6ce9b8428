/*
 * Turns WAV and Ogg Vorbis files into clips of interleaved float samples, and float samples back
 * into 16-bit WAV bytes. A load reads the whole file into memory through ReadSound, then hands the
 * bytes to a parser, which returns null and a reason on bad input; the loaders add the path and
 * log it. Load picks the parser by the first four bytes, not by the extension. LoadShared wraps
 * Load in a process-wide cache guarded by a mutex.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace Eng {
namespace {

// Little-endian; the caller must have checked that four bytes are there. The top byte is widened
// to unsigned first, since shifting 0x80 or more by 24 would not fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
bool Is(const uint8_t* p, const char* id) { return std::equal(p, p + 4, reinterpret_cast<const uint8_t*>(id)); }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// Lets a parser give its reason and return null in one statement; the reason is dropped when the
// caller passed no string.
std::shared_ptr<AudioClip> Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(std::max(1, channels)), sampleRate_(std::max(1, sampleRate)),
      samples_(std::move(samples)) {}

// Walks the chunks first and checks the format afterwards, because 'data' may come before 'fmt '.
// The two pointers it keeps point into the caller's bytes, so nothing is copied until the samples
// are converted.
std::shared_ptr<AudioClip> AudioClip::ParseWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                               std::string* error) {
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  if (n < 12 || !Is(b, "RIFF") || !Is(b + 8, "WAVE")) return Fail(error, "not a RIFF/WAVE file");

  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  // Chunks may come in any order, with unknown ones between; each is padded to an even size.
  size_t at = 12;
  while (at + 8 <= n) {
    const uint8_t* chunk = b + at;
    const uint32_t size = U32(chunk + 4);
    // The loop condition guarantees n - at - 8 cannot wrap, and comparing with the remainder
    // avoids a sum that could overflow.
    if (size > n - at - 8) {
      return Fail(error, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                             "' runs past the end of the file");
    }
    // The first chunk of each kind counts; later duplicates are stepped over.
    if (Is(chunk, "fmt ") && !fmt) {
      fmt = chunk + 8;
      fmtSize = size;
    } else if (Is(chunk, "data") && !data) {
      data = chunk + 8;
      dataSize = size;
    }
    // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14. If the last chunk lacks its padding byte, the
    // position lands one past the end and the loop just stops.
    at += 8 + static_cast<size_t>(size) + (size & 1u);
  }
  if (!fmt) return Fail(error, "no 'fmt ' chunk");
  if (fmtSize < 16) return Fail(error, "'fmt ' chunk too short");
  if (!data) return Fail(error, "no 'data' chunk");

  uint16_t format = U16(fmt);
  const int channels = U16(fmt + 2);
  const uint32_t rate = U32(fmt + 4);
  const int blockAlign = U16(fmt + 12);
  const int bits = U16(fmt + 14);
  if (format == 0xFFFE && fmtSize >= 40) format = U16(fmt + 24);  // extensible: the sub-format's tag
  if (format != 1) return Fail(error, "not PCM (format tag " + std::to_string(format) + ")");
  if (bits != 16) return Fail(error, "only 16-bit samples are supported (this file has " + std::to_string(bits) + ")");
  if (channels != 1 && channels != 2) return Fail(error, "only mono or stereo is supported (" + std::to_string(channels) + " channels)");
  if (rate < 1000 || rate > 384000) return Fail(error, "unusable sample rate " + std::to_string(rate));
  // Also keeps the division below from being by zero: past this line the alignment is 2 for mono
  // or 4 for stereo.
  if (blockAlign != channels * 2) return Fail(error, "block alignment " + std::to_string(blockAlign) + " does not match the format");

  const size_t frames = dataSize / static_cast<uint32_t>(blockAlign);  // a trailing partial frame is dropped
  if (frames == 0) return Fail(error, "no samples");
  std::vector<float> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i) {
    // The cast to a signed type restores the sign: bytes 00 80 read as 0x8000, become -32768 and
    // give exactly -1.0, while 32767 ends just under 1.0.
    const int16_t s = static_cast<int16_t>(U16(data + 2 * i));
    samples[i] = static_cast<float>(s) / 32768.0f;
  }
  return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(samples));
}

namespace {

// The same read as every file the game takes in: a regular file only, opened so that it
// cannot block, and bounded.
ReadResult ReadSound(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string text;
  const ReadResult read = Storage::ReadFile(path, text, AudioClip::kMaxBytes);
  // A failed read leaves the caller's vector as it was.
  if (read) bytes.assign(text.begin(), text.end());
  return read;
}

std::string Why(const ReadResult& read) { return read.reason.empty() ? "" : " (" + read.reason + ")"; }

}  // namespace

// Takes WAV only, with no fallback to an Ogg beside it.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (const ReadResult read = ReadSound(path, bytes); !read) {
    Log::Error("audio: cannot read " + path + Why(read));
    return nullptr;
  }
  std::string error;
  std::string name = path;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  // "sounds/click.wav" gives "click". The folder is cut off first, so a dot in a folder name does
  // no harm, and a name that only starts with a dot stays whole.
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  auto clip = ParseWav(bytes, name, &error);
  if (!clip) Log::Error("audio: " + path + ": " + error);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::ParseOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                               std::string* error) {
  if (bytes.size() < 4 || !Is(bytes.data(), "OggS")) return Fail(error, "not an Ogg file");
  // The decoder takes the length as an int.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, "too big");
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
  if (frames < 0 || !pcm || channels < 1 || rate < 1) {
    // The decoder allocates its output with malloc, so it is released with free on both paths;
    // free accepts null.
    std::free(pcm);
    return Fail(error, "not a readable Ogg Vorbis stream");
  }
  // The decoder counts frames per channel, so 1000 stereo frames make 2000 samples.
  std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
  std::free(pcm);
  return std::make_shared<AudioClip>(name, channels, rate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  std::string actual = path;
  std::vector<uint8_t> bytes;
  ReadResult read = ReadSound(actual, bytes);
  // Only a missing WAV is looked for as an Ogg: one that is there but cannot be read is
  // reported as it is.
  const std::string wav = ".wav";
  if (read.status == ReadStatus::Missing && path.size() > wav.size() &&
      path.compare(path.size() - wav.size(), wav.size(), wav) == 0) {
    actual = path.substr(0, path.size() - wav.size()) + ".ogg";
    read = ReadSound(actual, bytes);
  }
  if (!read) {
    // When both files are missing, the log names the path that was asked for; an Ogg that exists
    // but fails to read is named itself.
    Log::Error("audio: cannot read " + (read.status == ReadStatus::Missing ? path : actual) + Why(read));
    return nullptr;
  }
  std::string error;
  std::string name = actual;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  auto clip = bytes.size() >= 4 && Is(bytes.data(), "OggS") ? ParseOgg(bytes, name, &error) : ParseWav(bytes, name, &error);
  if (!clip) Log::Error("audio: " + actual + ": " + error);
  return clip;
}

// Returns the kept clip while the file's stamp is unchanged, and loads again once its size or
// write time differs.
std::shared_ptr<AudioClip> AudioClip::LoadShared(const std::string& path) {
  namespace fs = std::filesystem;
  struct Kept {
    std::string stamp;
    std::shared_ptr<AudioClip> clip;  // no clip is changed once made: sharing one is safe
  };
  static std::mutex mutex;
  // Never deleted, so the map is still usable while other statics are being destroyed at exit.
  static std::map<std::string, Kept>* kept = new std::map<std::string, Kept>();
  // What identifies the file's content as Load would read it (the WAV, or the Ogg beside it).
  std::string stamp;
  for (const std::string& candidate : {path, path.size() > 4 ? path.substr(0, path.size() - 4) + ".ogg" : path}) {
    std::error_code ec;
    const auto size = fs::file_size(candidate, ec);
    if (ec) continue;
    const auto when = fs::last_write_time(candidate, ec);
    if (ec) continue;
    // The candidate's path is part of the stamp, so a WAV that appears beside an already loaded
    // Ogg causes a reload.
    stamp = candidate + ":" + std::to_string(size) + ":" + std::to_string(static_cast<long long>(when.time_since_epoch().count()));
    break;
  }
  // Held during Load too, so two threads asking for the same path decode it once; requests for
  // other paths wait meanwhile.
  std::lock_guard lock(mutex);
  auto it = kept->find(path);
  if (it != kept->end() && !stamp.empty() && it->second.stamp == stamp) return it->second.clip;
  std::shared_ptr<AudioClip> clip = Load(path);
  // Failures are not kept, so the next call tries the file again.
  if (clip && !stamp.empty()) (*kept)[path] = Kept{stamp, clip};
  return clip;
}

std::vector<uint8_t> EncodeWav16(const std::vector<float>& interleaved, int channels, int sampleRate) {
  const uint32_t dataSize = static_cast<uint32_t>(interleaved.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  PutId(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the 'fmt ' chunk and 8
  // for the 'data' header make 36.
  Put32(out, 36 + dataSize);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  PutId(out, "data");
  Put32(out, dataSize);
  for (float f : interleaved) {
    // Clamped before scaling, as a louder sample would not fit 16 bits. 0.5 becomes 16384 and 1.0
    // becomes 32767, which ParseWav reads back as slightly under 1.0 because it divides by 32768.
    const float c = std::clamp(f, -1.0f, 1.0f);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

}  // namespace Eng
