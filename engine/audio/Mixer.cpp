#include "engine/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Eng {

namespace {

// Band-limited interpolation: each output frame is a dot product of kTaps clip frames around
// the read position with a Kaiser-windowed sinc whose cutoff is the clip's Nyquist. Linear
// interpolation lets through the mirror images of a tone (a 5 kHz tone at 22,050 Hz leaves an
// audible 17 kHz whine only about 20 dB down); this kernel keeps them more than 60 dB down.
// The kernel is tabulated at kPhases fractional offsets and blended linearly between
// neighbouring ones. At a whole-frame offset it is exactly one tap of 1, so a clip played
// at the device's own rate comes out sample for sample.
constexpr int kTaps = 16;
constexpr int kHalf = kTaps / 2;
constexpr int kPhases = 256;
constexpr double kBeta = 6.0;  // Kaiser shape: about 60 dB of stopband for this length

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

struct Kernel {
  // Row p holds the weights for a read position p / kPhases past a whole frame; tap k weighs
  // the frame (whole - kHalf + 1 + k). Row kPhases closes the last blend.
  std::array<std::array<float, kTaps>, kPhases + 1> rows;
  Kernel() {
    const double pi = std::acos(-1.0);
    const double norm = BesselI0(kBeta);
    for (int p = 0; p <= kPhases; ++p) {
      const double frac = static_cast<double>(p) / kPhases;
      double sum = 0.0;
      std::array<double, kTaps> w{};
      for (int k = 0; k < kTaps; ++k) {
        const double x = static_cast<double>(k - kHalf + 1) - frac;  // taps from the read position
        const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
        const double r = x / kHalf;
        const double window = r * r < 1.0 ? BesselI0(kBeta * std::sqrt(1.0 - r * r)) / norm : 0.0;
        w[k] = sinc * window;
        sum += w[k];
      }
      // Unity gain at every offset, so a steady level does not ripple at the clip's rate.
      for (int k = 0; k < kTaps; ++k) rows[p][k] = static_cast<float>(w[k] / sum);
    }
  }
};

const Kernel& TheKernel() {
  static const Kernel kernel;
  return kernel;
}

// The clip's left and right at a fractional frame `position`. Near the ends a loop reads
// across its seam from its other end, so it joins without a click; a single playing has
// silence before and after it.
void Interpolate(const AudioClip& clip, bool loop, double position, float& l, float& r) {
  const int64_t length = clip.frames();
  const int cc = clip.channels();
  const float* s = clip.samples().data();
  const Kernel& kernel = TheKernel();
  float weights[kTaps];
  const int64_t whole = static_cast<int64_t>(std::floor(position));
  const float phase = static_cast<float>(position - static_cast<double>(whole)) * kPhases;
  const int p = std::min(static_cast<int>(phase), kPhases - 1);
  const float blend = phase - static_cast<float>(p);
  const auto& a = kernel.rows[static_cast<size_t>(p)];
  const auto& b = kernel.rows[static_cast<size_t>(p) + 1];
  for (int k = 0; k < kTaps; ++k) weights[k] = a[k] + (b[k] - a[k]) * blend;
  const int64_t first = whole - kHalf + 1;
  l = r = 0.0f;
  if (first >= 0 && first + kTaps <= length) {
    const float* src = s + first * cc;
    if (cc == 1) {
      for (int k = 0; k < kTaps; ++k) l += weights[k] * src[k];
      r = l;
    } else {
      for (int k = 0; k < kTaps; ++k) {
        l += weights[k] * src[2 * k];
        r += weights[k] * src[2 * k + 1];
      }
    }
    return;
  }
  for (int k = 0; k < kTaps; ++k) {
    int64_t j = first + k;
    if (loop) j = ((j % length) + length) % length;
    else if (j < 0 || j >= length) continue;
    l += weights[k] * s[j * cc];
    r += weights[k] * s[j * cc + (cc == 2 ? 1 : 0)];
  }
}

// `clip` at `rate`. A single playing keeps its length in time (the last frame is the one
// before the clip's end); a loop becomes a whole number of frames, read at a step that
// fits them to the clip's length exactly (a pitch off by less than one part in its frame
// count), so that it repeats without a seam.
// How many frames `clip` has at `rate`, played so.
int64_t FramesAt(const AudioClip& clip, bool loop, int rate) {
  const int64_t n = clip.frames();
  if (clip.frequency() == rate) return n;
  const double ratio = static_cast<double>(rate) / clip.frequency();
  return loop ? std::max<int64_t>(1, std::llround(static_cast<double>(n) * ratio))
              : static_cast<int64_t>(std::ceil(static_cast<double>(n) * ratio));
}

std::shared_ptr<const AudioClip> Resample(const AudioClip& clip, bool loop, int rate) {
  const int64_t n = clip.frames();
  const double ratio = static_cast<double>(rate) / clip.frequency();
  const int64_t m = FramesAt(clip, loop, rate);
  const double step = loop ? static_cast<double>(n) / static_cast<double>(m) : 1.0 / ratio;
  const int cc = clip.channels();
  std::vector<float> samples(static_cast<size_t>(m) * static_cast<size_t>(cc));
  for (int64_t i = 0; i < m; ++i) {
    float l, r;
    Interpolate(clip, loop, static_cast<double>(i) * step, l, r);
    samples[static_cast<size_t>(i * cc)] = l;
    if (cc == 2) samples[static_cast<size_t>(i * cc + 1)] = r;
  }
  return std::make_shared<AudioClip>(clip.name(), cc, rate, std::move(samples));
}

}  // namespace

Mixer::Mixer(int sampleRate, int channels, bool heard)
    : sampleRate_(std::max(1, sampleRate)), channels_(std::clamp(channels, 1, 2)), heard_(heard) {}

std::shared_ptr<const AudioClip> Mixer::AtOwnRate(const std::shared_ptr<const AudioClip>& clip, bool loop) {
  if (!clip || clip->frequency() == sampleRate_) return clip;
  Resampled& entry = resampled_[{clip.get(), loop}];
  if (entry.source.lock() != clip) {
    // Clips that are gone take their copies with them (an address may be reused).
    std::erase_if(resampled_, [](const auto& e) { return e.second.source.expired(); });
    Resampled made{clip, Resample(*clip, loop, sampleRate_)};
    resampled_[{clip.get(), loop}] = made;
    return made.clip;
  }
  return entry.clip;
}

void Mixer::Play(uint64_t playId, std::shared_ptr<const AudioClip> clip, bool loop, float volume, double startFrame) {
  if (!clip || clip->frames() == 0) return;
  const double length = static_cast<double>(clip->frames());
  if (!(startFrame >= 0.0) || startFrame >= length) startFrame = 0.0;
  std::shared_ptr<const AudioClip> played = heard_ ? AtOwnRate(clip, loop) : clip;
  const int64_t frames = heard_ ? played->frames() : FramesAt(*clip, loop, sampleRate_);
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Play, playId, std::move(clip), loop, volume, startFrame, std::move(played), frames});
}

void Mixer::Stop(uint64_t playId) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Stop, playId, nullptr, false, 0.0f, 0.0, nullptr});
}

void Mixer::SetVolume(uint64_t playId, float volume) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Volume, playId, nullptr, false, volume, 0.0, nullptr});
}

void Mixer::SetLoop(uint64_t playId, bool loop) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Loop, playId, nullptr, loop, 0.0f, 0.0, nullptr});
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Master, 0, nullptr, false, volume, 0.0, nullptr});
}

std::vector<uint64_t> Mixer::CollectFinished() {
  std::vector<uint64_t> out;
  std::vector<std::shared_ptr<const AudioClip>> release;
  {
    std::lock_guard lock(mutex_);
    out.swap(finished_);
    release.swap(released_);
  }
  return out;  // `release` drops its clips here, on the game thread
}

std::vector<Mixer::VoiceState> Mixer::TakeVoices() {
  {
    std::lock_guard lock(mutex_);
    applying_.swap(pending_);
  }
  Apply(applying_);
  std::vector<VoiceState> out;
  out.reserve(voices_.size());
  for (Voice& v : voices_) {
    // Where the voice is, back in the clip's own frames.
    const double position = static_cast<double>(v.playedAt) * static_cast<double>(v.clip->frames()) /
                            static_cast<double>(v.length);
    out.push_back({v.id, std::move(v.clip), position, v.loop, v.volume});
  }
  voices_.clear();
  return out;
}

void Mixer::Apply(std::vector<Command>& commands) {
  for (Command& c : commands) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == c.id; });
    switch (c.kind) {
      case Command::Play: {
        Voice v{c.id, std::move(c.clip), c.loop, c.value, nullptr, 0, 0};
        v.length = c.played ? c.length : v.clip->frames();
        v.played = c.played ? std::move(c.played) : v.clip;
        const int64_t frames = v.length;
        v.playedAt = std::min<int64_t>(
            frames - 1, std::llround(c.position * static_cast<double>(frames) / static_cast<double>(v.clip->frames())));
        if (it != voices_.end()) {
          toRelease_.push_back(std::move(it->clip));
          toRelease_.push_back(std::move(it->played));
          *it = std::move(v);
        }
        else voices_.push_back(std::move(v));
        break;
      }
      case Command::Stop:
        if (it != voices_.end()) {
          toRelease_.push_back(std::move(it->clip));
          toRelease_.push_back(std::move(it->played));
          voices_.erase(it);
        }
        break;
      case Command::Volume:
        if (it != voices_.end()) it->volume = c.value;
        break;
      case Command::Loop:
        if (it != voices_.end()) it->loop = c.loop;
        break;
      case Command::Master:
        master_ = c.value;
        break;
    }
  }
  commands.clear();
}

void Mixer::Mix(float* out, int frames) {
  {
    std::lock_guard lock(mutex_);
    applying_.swap(pending_);
  }
  Apply(applying_);

  if (out) std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.0f);
  std::vector<uint64_t> ended;
  for (size_t vi = 0; vi < voices_.size();) {
    Voice& v = voices_[vi];
    const AudioClip& clip = *v.played;
    const int64_t length = v.length;
    const int cc = clip.channels();
    const float* s = clip.samples().data();
    const float gain = v.volume * master_;
    bool done = false;
    if (!out || !heard_) {
      // Silent: only time passes.
      v.playedAt += frames;
      if (v.playedAt >= length) {
        if (v.loop) v.playedAt %= length;
        else done = true;
      }
    } else {
      for (int f = 0; f < frames; ++f) {
        const float* src = s + v.playedAt * cc;
        const float l = src[0], r = cc == 2 ? src[1] : src[0];
        if (channels_ == 1) {
          out[f] += 0.5f * (l + r) * gain;
        } else {
          out[2 * f] += l * gain;
          out[2 * f + 1] += r * gain;
        }
        if (++v.playedAt >= length) {
          if (v.loop) {
            v.playedAt = 0;
          } else {
            done = true;
            break;
          }
        }
      }
    }
    if (done) {
      ended.push_back(v.id);
      toRelease_.push_back(std::move(v.clip));
      toRelease_.push_back(std::move(v.played));
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(vi));
    } else {
      ++vi;
    }
  }
  if (out)
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  if (!ended.empty() || !toRelease_.empty()) {
    std::lock_guard lock(mutex_);
    finished_.insert(finished_.end(), ended.begin(), ended.end());
    for (auto& c : toRelease_) released_.push_back(std::move(c));
    toRelease_.clear();
  }
}

}  // namespace Eng
