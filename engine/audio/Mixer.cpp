#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Eng {

Mixer::Mixer(int sampleRate, int channels) : sampleRate_(std::max(1, sampleRate)), channels_(std::clamp(channels, 1, 2)) {}

void Mixer::Play(uint64_t playId, std::shared_ptr<const AudioClip> clip, bool loop, float volume, double startFrame) {
  if (!clip || clip->frames() == 0) return;
  const double length = static_cast<double>(clip->frames());
  if (!(startFrame >= 0.0) || startFrame >= length) startFrame = 0.0;
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Play, playId, std::move(clip), loop, volume, startFrame});
}

void Mixer::Stop(uint64_t playId) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Stop, playId, nullptr, false, 0.0f});
}

void Mixer::SetVolume(uint64_t playId, float volume) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Volume, playId, nullptr, false, volume});
}

void Mixer::SetLoop(uint64_t playId, bool loop) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Loop, playId, nullptr, loop, 0.0f});
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  pending_.push_back({Command::Master, 0, nullptr, false, volume});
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
  for (Voice& v : voices_) out.push_back({v.id, std::move(v.clip), v.position, v.loop, v.volume});
  voices_.clear();
  return out;
}

void Mixer::Apply(std::vector<Command>& commands) {
  for (Command& c : commands) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == c.id; });
    switch (c.kind) {
      case Command::Play: {
        Voice v{c.id, std::move(c.clip), c.position, 1.0, c.loop, c.value};
        v.step = static_cast<double>(v.clip->frequency()) / sampleRate_;
        if (it != voices_.end()) {
          toRelease_.push_back(std::move(it->clip));
          *it = std::move(v);
        }
        else voices_.push_back(std::move(v));
        break;
      }
      case Command::Stop:
        if (it != voices_.end()) {
          toRelease_.push_back(std::move(it->clip));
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
    const AudioClip& clip = *v.clip;
    const int64_t length = clip.frames();
    const int cc = clip.channels();
    const float* s = clip.samples().data();
    const float gain = v.volume * master_;
    bool done = false;
    if (!out) {
      // Silent: only time passes.
      v.position += v.step * frames;
      if (v.position >= static_cast<double>(length)) {
        if (v.loop) v.position = std::fmod(v.position, static_cast<double>(length));
        else done = true;
      }
    } else {
      for (int f = 0; f < frames; ++f) {
        const int64_t i0 = static_cast<int64_t>(v.position);
        const float t = static_cast<float>(v.position - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        if (i1 >= length) i1 = v.loop ? 0 : length - 1;  // a loop blends across its seam
        float l = s[i0 * cc] + (s[i1 * cc] - s[i0 * cc]) * t;
        float r = cc == 2 ? s[i0 * cc + 1] + (s[i1 * cc + 1] - s[i0 * cc + 1]) * t : l;
        if (channels_ == 1) {
          out[f] += 0.5f * (l + r) * gain;
        } else {
          out[2 * f] += l * gain;
          out[2 * f + 1] += r * gain;
        }
        v.position += v.step;
        if (v.position >= static_cast<double>(length)) {
          if (v.loop) {
            v.position -= static_cast<double>(length);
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
