// The browser's frame loop: the page's canvas with a WebGL 2 context, stepped on the page's
// animation frames. Touch, mouse, wheel and keys go through WebEventTranslator into the
// same pointer model as the desktop's; the canvas's drawing buffer follows its size on the
// page times the device pixel ratio; the page going hidden is the application's pause (the
// game saves there) and coming back its resume.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/InputSink.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RunLimits.h"
#include "engine/platform/web/WebEvents.h"
#include "engine/render/GlesRenderBackend.h"
#include "engine/render/RenderScale.h"
#include "engine/render/Renderer.h"

// clang-format off
// Where the canvas sits on the page (the page may inset it from a notch's safe areas):
// mouse events on the window come in page coordinates.
EM_JS(double, vantrel_canvas_left, (), {
  var c = Module['canvas']; return c ? c.getBoundingClientRect().left : 0;
});
EM_JS(double, vantrel_canvas_top, (), {
  var c = Module['canvas']; return c ? c.getBoundingClientRect().top : 0;
});
EM_JS(void, vantrel_page_event, (const char* name), {
  var f = Module['onGameEvent'];
  if (f) f(UTF8ToString(name));
});
// Pixels asked for by the page (tests): read from what this frame drew, before the browser
// shows it and lets it go. Points are the page's CSS pixels.
EM_JS(void, vantrel_serve_pixel_reads, (), {
  var queue = Module['vantrelPixelReads'];
  if (!queue || !queue.length || typeof GLctx === 'undefined') return;
  Module['vantrelPixelReads'] = [];
  var gl = GLctx;
  var previous = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
  gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
  var rect = Module['canvas'].getBoundingClientRect();
  var ratio = gl.drawingBufferWidth / Math.max(1, rect.width);
  var px = new Uint8Array(4);
  queue.forEach(function(req) {
    req.resolve(req.points.map(function(p) {
      var x = Math.min(gl.drawingBufferWidth - 1, Math.max(0, Math.floor((p[0] - rect.left) * ratio)));
      var y = Math.min(gl.drawingBufferHeight - 1,
                       Math.max(0, gl.drawingBufferHeight - 1 - Math.floor((p[1] - rect.top) * ratio)));
      gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      return [px[0], px[1], px[2], px[3]];
    }));
  });
  gl.bindFramebuffer(gl.READ_FRAMEBUFFER, previous);
});
// The page's address may set the quality (?msaa=0&shadow=1024), for measuring it; -1 keeps
// the build's choice.
EM_JS(int, vantrel_page_setting, (const char* name), {
  var v = new URLSearchParams(location.search).get(UTF8ToString(name));
  return (v === null || v === '' || isNaN(Number(v))) ? -1 : Number(v);
});
// ?scale=0.75 fixes the share of the canvas's pixels the 3D scene is drawn at (0: the game
// chooses); -1 when the address says nothing.
EM_JS(double, vantrel_page_scale, (), {
  var v = new URLSearchParams(location.search).get('scale');
  return (v === null || v === '' || isNaN(Number(v))) ? -1 : Number(v);
});
EM_JS(void, vantrel_install_page_hooks, (), {
  Module['readPixels'] = function(points) {
    return new Promise(function(resolve) {
      (Module['vantrelPixelReads'] = Module['vantrelPixelReads'] || []).push({ points: points, resolve: resolve });
    });
  };
  // pagehide comes where visibilitychange may not (a tab closed or reloaded on some phones).
  window.addEventListener('pagehide', function() { _vantrel_page_hidden(); });
});
// clang-format on

namespace Eng {
namespace {

constexpr const char* kCanvas = "#canvas";

struct WebRun {
  Scene* scene = nullptr;
  PlatformOptions options;
  FrameCallback perFrame;
  std::unique_ptr<RunLimits> limits;
  std::unique_ptr<InputServiceSink> sink;
  WebEventTranslator events;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  double last = 0.0;
  int64_t frames = 0;
  bool paused = false;
  bool contextLost = false;
  bool ended = false;
  RenderScale scale;
};
WebRun* g_run = nullptr;  // the page's one run; it lives as long as the page

double Now() { return emscripten_get_now() / 1000.0; }

void UpdateMetrics(WebRun& r) {
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  Screen::width = w;
  Screen::height = h;
  // A CSS pixel is about a 160th of an inch on phones.
  Screen::dpi = static_cast<float>(160.0 * ratio);
  r.events.SetMetrics(cssW, cssH, w, h);
}

void SetPaused(WebRun& r, bool paused) {
  if (r.ended || paused == r.paused) return;
  r.paused = paused;
  if (paused) r.events.CancelAll(*r.sink);
  r.scene->SendApplicationPause(paused);
  if (auto* audio = r.scene->FindService<AudioSystem>()) audio->SetPaused(paused);
  // The time spent hidden is no frame's time.
  if (!paused) r.last = Now();
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  WebRun& r = *g_run;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: r.events.TouchStart(t.identifier, t.targetX, t.targetY, *r.sink, e->timestamp); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: r.events.TouchMove(t.identifier, t.targetX, t.targetY, *r.sink, e->timestamp); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: r.events.TouchEnd(t.identifier, t.targetX, t.targetY, *r.sink, e->timestamp); break;
      default: r.events.TouchCancel(t.identifier, *r.sink, e->timestamp); break;
    }
  }
  // Handled: the browser then makes up no mouse events from the touch (one tap, one tap),
  // and neither scrolls nor zooms.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebRun& r = *g_run;
  // Registered on the window so that a release outside the canvas still ends the press.
  const double x = e->clientX - vantrel_canvas_left(), y = e->clientY - vantrel_canvas_top();
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: r.events.MouseDown(e->button, x, y, *r.sink, e->timestamp); break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: r.events.MouseMove(x, y, *r.sink, e->timestamp); break;
    case EMSCRIPTEN_EVENT_MOUSEUP: r.events.MouseUp(e->button, x, y, *r.sink, e->timestamp); break;
    default: break;
  }
  return EM_FALSE;
}

EM_BOOL OnCanvasMouseDown(int type, const EmscriptenMouseEvent* e, void* data) {
  OnMouse(type, e, data);
  return EM_TRUE;  // no text selection, no focus change
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  g_run->events.Wheel(e->deltaY, static_cast<int>(e->deltaMode), *g_run->sink);
  return EM_TRUE;  // the page itself never zooms
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  g_run->events.Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0, *g_run->sink);
  return EM_FALSE;  // the browser's own keys keep working
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  SetPaused(*g_run, e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*) {
  g_run->contextLost = true;
  Log::Info("platform: the WebGL context was lost; waiting for it to come back");
  return EM_TRUE;  // asks the browser to restore it
}

EM_BOOL OnContextRestored(int, const void*, void*) {
  WebRun& r = *g_run;
  emscripten_webgl_make_context_current(r.context);
  // Every GL object went with the old context; a new backend uploads what it draws again.
  auto backend = CreateGlesRenderBackend({r.options.msaaSamples, r.options.shadowMapSize});
  r.scene->Service<Renderer>().SetBackend(std::move(backend));
  r.contextLost = false;
  Log::Info("platform: the WebGL context is back");
  return EM_TRUE;
}

void End(WebRun& r) {
  if (r.ended) return;
  EndRun(*r.scene, r.paused);
  r.ended = true;
  emscripten_cancel_main_loop();
  vantrel_page_event("ended");
}

void Frame(void*) {
  WebRun& r = *g_run;
  if (r.ended || r.paused || r.contextLost) return;
  const double now = Now();
  const double delta = now - r.last;
  // On a display faster than the target rate, hold the target: skip the frames that come
  // well before it is due (at 120 Hz every other one).
  if (Time::targetFrameRate > 0 && delta < 0.6 / Time::targetFrameRate) return;
  r.last = now;
  UpdateMetrics(r);
  // The first frame's time is the start-up's, not a frame's.
  if (r.frames > 0) FollowFrameTime(r.scale, r.scene->Service<Renderer>(), delta);
  r.scene->Step(static_cast<float>(delta));
  ++r.frames;
  if (r.frames == 1) {
    r.scene->Service<Renderer>().Prepare();
    vantrel_page_event("first-frame");
  }
  vantrel_serve_pixel_reads();
  if ((r.perFrame && !r.perFrame(*r.scene)) || !r.limits->AfterFrame(*r.scene, r.frames) ||
      Platform::quitRequested())
    End(r);
}

}  // namespace

int RunWindowed(Scene& scene, const PlatformOptions& options, const FrameCallback& perFrame) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // Multisampling is done offscreen and resolved by a blit, as on the desktop.
  attrs.antialias = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    Log::Error("platform: this browser offers no WebGL 2");
    vantrel_page_event("no-webgl2");
    return 1;
  }
  emscripten_webgl_make_context_current(context);

  auto* run = new WebRun();  // never freed: the page's animation frames use it until the page goes
  g_run = run;
  run->scene = &scene;
  run->options = options;
  // At a pixel ratio of 2 or more the edges are already fine, and multisampling is the
  // largest cost where WebGL runs on the CPU (SwiftShader: 235 ms a frame with 4 samples,
  // 111 ms without, at 1080 x 1920); below that the desktop's 4 samples stay.
  if (emscripten_get_device_pixel_ratio() >= 2.0) run->options.msaaSamples = 0;
  if (const int msaa = vantrel_page_setting("msaa"); msaa >= 0) run->options.msaaSamples = msaa;
  if (const int shadow = vantrel_page_setting("shadow"); shadow >= 0) run->options.shadowMapSize = shadow;
  if (const double scale = vantrel_page_scale(); scale >= 0.0) run->options.renderScale = static_cast<float>(scale);
  run->scale = RunRenderScale(run->options);
  run->perFrame = perFrame;
  run->context = context;
  run->limits = std::make_unique<RunLimits>(options);
  run->sink = std::make_unique<InputServiceSink>(scene.Service<Input>());
  UpdateMetrics(*run);

  auto backend = CreateGlesRenderBackend({run->options.msaaSamples, run->options.shadowMapSize});
  if (!backend) {
    Log::Error("platform: the renderer cannot start on this WebGL 2 context");
    vantrel_page_event("no-webgl2");
    return 1;
  }
  scene.Service<Renderer>().SetBackend(std::move(backend));
  scene.Service<Renderer>().sceneScale = run->scale.scale();
  Log::Info("platform: canvas " + std::to_string(Screen::width) + "x" + std::to_string(Screen::height) +
            " pixels at a device pixel ratio of " + std::to_string(emscripten_get_device_pixel_ratio()));

  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnCanvasMouseDown);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, OnContextRestored);
  vantrel_install_page_hooks();

  run->last = Now();
  // The animation frames drive the scene from here; main() goes no further (its objects
  // stay alive for them).
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
  return 0;
}

}  // namespace Eng

extern "C" EMSCRIPTEN_KEEPALIVE void vantrel_page_hidden() {
  if (Eng::g_run) Eng::SetPaused(*Eng::g_run, true);
}

// The browser's back button (the page turns it into this call): the same as the Escape key.
extern "C" EMSCRIPTEN_KEEPALIVE void vantrel_back() {
  if (!Eng::g_run || !Eng::g_run->sink) return;
  Eng::g_run->sink->Key("escape", true);
  Eng::g_run->sink->Key("escape", false);
}
