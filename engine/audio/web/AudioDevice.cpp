#include "engine/audio/AudioDevice.h"

#include <emscripten.h>

#include <vector>

#include "engine/audio/Mixer.h"

// The browser's output: a Web Audio processor node that asks the mixer for each block as
// the page's audio clock needs it. Browsers keep an audio context suspended until the
// player touches the page, so the context is resumed on the first touch end, pointer up or
// key press; it is suspended while the game is held (the page hidden).

namespace Eng {
namespace {
Mixer* g_opened = nullptr;  // the mixer of the open output
Mixer* g_mixer = nullptr;   // the same, once started: the node pulls from it
std::vector<float> g_block;
}  // namespace
}  // namespace Eng

extern "C" {
// Mixes `frames` interleaved stereo frames and returns where they are.
EMSCRIPTEN_KEEPALIVE float* vantrel_audio_pull(int frames) {
  using namespace Eng;
  g_block.assign(static_cast<size_t>(frames) * 2, 0.0f);
  if (g_mixer) g_mixer->Mix(g_block.data(), frames);
  return g_block.data();
}
}

// clang-format off
EM_JS(int, vantrel_audio_available, (), {
  return (typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext)) ? 1 : 0;
});

EM_JS(int, vantrel_audio_open, (int rate), {
  var Ctx = window.AudioContext || window.webkitAudioContext;
  var ctx;
  try {
    ctx = new Ctx({ sampleRate: rate });
  } catch (e) {
    try { ctx = new Ctx(); } catch (e2) { return 0; }
  }
  // The mixer runs at `rate`; a context that runs at another rate gets a resampled copy.
  var node = ctx.createScriptProcessor(2048, 0, 2);
  var frames = Math.round(node.bufferSize * rate / ctx.sampleRate);
  node.onaudioprocess = function(ev) {
    var out = ev.outputBuffer;
    var left = out.getChannelData(0), right = out.getChannelData(1);
    var ptr = _vantrel_audio_pull(frames) >> 2;
    var n = out.length;
    var step = frames / n;
    for (var i = 0; i < n; ++i) {
      var j = ptr + 2 * Math.min(frames - 1, Math.floor(i * step));
      left[i] = HEAPF32[j];
      right[i] = HEAPF32[j + 1];
    }
  };
  node.connect(ctx.destination);
  var audio = { ctx: ctx, node: node, unlocked: false, held: true };
  var unlock = function() {
    audio.unlocked = true;
    if (!audio.held && !document.hidden && ctx.state !== 'running') ctx.resume();
  };
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function(type) {
    window.addEventListener(type, unlock, true);
  });
  Module['vantrelAudio'] = audio;
  return ctx.sampleRate | 0;
});

// Held while the game is in the background; let go again only once the player has touched
// the page (before that the browser would refuse).
EM_JS(void, vantrel_audio_hold, (int held), {
  var audio = Module['vantrelAudio'];
  if (!audio) return;
  audio.held = !!held;
  if (held) audio.ctx.suspend();
  else if (audio.unlocked) audio.ctx.resume();
});

EM_JS(void, vantrel_audio_close, (), {
  var audio = Module['vantrelAudio'];
  if (!audio) return;
  audio.node.onaudioprocess = null;
  audio.node.disconnect();
  audio.ctx.close();
  Module['vantrelAudio'] = null;
});
// clang-format on

namespace Eng {

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string& why) {
  if (!vantrel_audio_available()) {
    why = "this page has no Web Audio";
    return nullptr;
  }
  if (g_opened) {
    why = "the page's audio output is already in use";
    return nullptr;
  }
  const int rate = vantrel_audio_open(mixer.sampleRate());
  if (rate <= 0) {
    why = "the browser refused an audio context";
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  device->handle_ = 1;
  g_opened = &mixer;
  device->description_ = "the page's Web Audio output, " + std::to_string(rate) +
                         " Hz (it starts at the first touch or key)";
  return device;
}

void AudioDevice::SetPaused(bool paused) {
  g_mixer = paused ? nullptr : g_opened;
  vantrel_audio_hold(paused ? 1 : 0);
}

AudioDevice::~AudioDevice() {
  if (!handle_) return;
  vantrel_audio_close();  // the node stops calling back at once: it runs on this thread
  g_mixer = nullptr;
  g_opened = nullptr;
}

}  // namespace Eng
