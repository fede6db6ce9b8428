#include "engine/render/GlesRenderBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/ShadowCache.h"

namespace Eng {
namespace {

// The lit program is built in variants, one per combination of the features below, so
// that each pixel runs only the code its surface needs: a software rasteriser executes
// both sides of a branch on a uniform, and even a GPU saves the registers.
enum LitFeature : unsigned {
  kLitWater = 1u,      // the moving water's waves and crest colour
  kLitShadows = 2u,    // reads the shadow map
  kLitTextured = 4u,   // multiplies a picture in
  kLitUnlit = 8u,      // the colour as it is (then water and shadows do not apply)
  // The features are single bits, so four of them give 16 combinations. This sizes the array of
  // variants, which is indexed by the bits themselves; a further feature bit means doubling it.
  kLitVariants = 16u,
};

// How far the water's waves lift or lower it (the heights of the waves below, summed).
constexpr float kWaveReach = 0.07f + 0.05f + 0.02f + 0.01f;

// Has no #version line because LitProgram::Load puts one, and the defines, in front. The waves are
// added in world space, after uModel, so a model's scale does not change their height. dx and dz
// are the derivatives of h, and (-dx, 1, -dz) replaces the mesh's own normal. vWave is 0.5 at
// rest: a height of 0.07 gives 1.0, and the full range of -0.14 to 0.14 gives -0.5 to 1.5.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec4 vColor;
// A surface may be drawn in two passes by two variants, the second kept off the pixels of
// the first by an exact depth match: both must place every vertex identically.
invariant gl_Position;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifndef UNLIT
out vec3 vNormal;
out vec3 vWorld;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec4 vLightPos;
#endif
#ifdef WATER
uniform float uTime;
out float vWave;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
#ifndef UNLIT
  vec3 n = uNormalMat * aNormal;
#endif
#ifdef WATER
  // Three travelling waves; the normal follows their slopes.
  float t = uTime;
  float p1 = w.x * 0.9 + t * 1.1, p2 = w.z * 1.3 - t * 1.5, p3 = (w.x + w.z) * 2.3 + t * 2.1;
  float h = sin(p1) * 0.07 + sin(p2) * 0.05 + sin(p3) * 0.02;
  float dx = cos(p1) * 0.9 * 0.07 + cos(p3) * 2.3 * 0.02;
  float dz = cos(p2) * 1.3 * 0.05 + cos(p3) * 2.3 * 0.02;
  w.y += h;
  n = vec3(-dx, 1.0, -dz);
  vWave = h / 0.14 + 0.5;
#endif
#ifndef UNLIT
  vNormal = n;
  vWorld = w.xyz;
#endif
#ifdef TEXTURED
  vUv = aUv;
#endif
  vColor = aColor;
#ifdef SHADOWS
  vLightPos = uLightViewProj * w;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifndef UNLIT
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
#endif
#ifdef WATER
in float vWave;
uniform vec4 uSecondary;
#endif
#ifdef SHADOWS
in vec4 vLightPos;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;

float ShadowAt(vec3 n) {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.002 * (1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0));
  // Four filtered taps (each compares a 2x2 and blends), 0.75 texel from the centre: the
  // same soft edge as a 3x3 grid of taps, within a few levels of grey, at under half the cost.
  vec3 q = vec3(p.xy, p.z - bias);
  float d = 0.75 * uShadowTexel;
  float s = texture(uShadowMap, q + vec3(-d, -d, 0.0)) + texture(uShadowMap, q + vec3(d, -d, 0.0)) +
            texture(uShadowMap, q + vec3(-d, d, 0.0)) + texture(uShadowMap, q + vec3(d, d, 0.0));
  return s * 0.25;
}
#endif

void main() {
  vec4 base = uColor * vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv);
#endif
#ifdef UNLIT
  fragColor = vec4(base.rgb + uEmission, base.a);
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#ifdef WATER
  base.rgb = mix(base.rgb, uSecondary.rgb, smoothstep(0.55, 1.0, vWave) * 0.6);
  const float kShine = 60.0, kSpecular = 0.5;
#else
  const float kShine = 24.0, kSpecular = 0.08;
#endif
  float ndl = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
  float sh = ShadowAt(n);
  vec3 direct = uLightColor * ndl * (1.0 - uShadowStrength * (1.0 - sh));
#else
  const float sh = 1.0;
  vec3 direct = uLightColor * ndl;
#endif
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 c = base.rgb * (ambient * 0.62 + direct * 0.62);
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 h = normalize(v - uLightDir);
  float shine = pow(max(dot(n, h), 0.0), kShine) * kSpecular * sh;
  c += uLightColor * shine + uEmission;
  fragColor = vec4(c, base.a);
#endif
}
)";

// Reads just the position, at the same location as in the lit shader, so one vertex array serves
// both passes. It has no waves, which is fine while water is left out of the casters.
const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Writes no colour: the shadow framebuffer has none, and the rasteriser stores the depth itself.
const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Maps pixels to clip space: in a picture 960 wide, x = 480 gives 480 / 960 * 2 - 1 = 0, the
// middle. Both y axes point up, so nothing is flipped.
const char* k2dVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Serves pictures and plain colours alike: for a plain quad DrawOverlay binds the white texel, and
// multiplying by it leaves the colour unchanged.
const char* k2dFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// Returns 0 after logging the driver's message when the source does not compile, and Link tests
// for that 0. On success the caller owns the shader.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("renderer: shader does not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 on failure, with both shaders and the program released on each way out.
GLuint Link(const char* vs, const char* fs) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    // One of the two may have compiled although the other did not.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader attached to a program is only marked for deletion here; it goes when the program
  // does, so nothing has to remember it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("renderer: program does not link: ") + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// What every lit draw of a frame shares; loaded into a variant the first time it is used
// in the frame.
struct LitFrame {
  // The matrices and the light must be filled in before the frame's first lit draw, since a
  // variant copies them once and ignores later changes until the next frame.
  Mat4 viewProj{1.0f}, lightViewProj{1.0f};
  float time = 0.0f;
  Vec3 lightDir{0.0f, -1.0f, 0.0f}, lightColor{1.0f}, ambientSky{1.0f}, ambientGround{1.0f}, cameraPos{0.0f};
  float shadowStrength = 0.0f, shadowTexel = 0.0f;
};

// One compiled variant with its uniform locations. Uniform values belong to a program in GL, so
// each variant keeps its own record of which frame and which material it holds.
struct LitProgram {
  GLuint id = 0;
  bool tried = false;  // a variant that failed to build is not tried again every draw
  // A location of -1 means the variant does not use that uniform. GL ignores writes to -1, so the
  // tests before some of them merely save calls and work.
  GLint model = -1, viewProj = -1, lightViewProj = -1, normalMat = -1, time = -1, color = -1, secondary = -1,
        emission = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, cameraPos = -1,
        shadowStrength = -1, shadowTexel = -1;
  // Starts at -1, which no frame number equals, so the first use loads everything.
  int64_t frameLoaded = -1;
  const Material* lastMaterial = nullptr;  // whose colours are loaded

  // Turns the feature bits into defines and compiles the shared sources with them. For example,
  // water with shadows (1 + 2 = 3) gets WATER and SHADOWS. On failure id stays 0 and tried stays
  // true, which is how BuildLit and UseLit know to give up on it.
  bool Load(unsigned features) {
    tried = true;
    // GLSL ES wants the version directive ahead of everything else, so the defines come after it.
    std::string defines = "#version 300 es\n";
    // The unlit shader has no normals or world position, which the water and shadow code needs, so
    // those two bits are dropped here.
    if (features & kLitUnlit) {
      defines += "#define UNLIT\n";
    } else {
      if (features & kLitWater) defines += "#define WATER\n";
      if (features & kLitShadows) defines += "#define SHADOWS\n";
    }
    if (features & kLitTextured) defines += "#define TEXTURED\n";
    id = Link((defines + kLitVs).c_str(), (defines + kLitFs).c_str());
    if (!id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel"); viewProj = u("uViewProj"); lightViewProj = u("uLightViewProj"); normalMat = u("uNormalMat");
    time = u("uTime"); color = u("uColor"); secondary = u("uSecondary"); emission = u("uEmission");
    lightDir = u("uLightDir"); lightColor = u("uLightColor"); ambientSky = u("uAmbientSky");
    ambientGround = u("uAmbientGround"); cameraPos = u("uCameraPos"); shadowStrength = u("uShadowStrength");
    shadowTexel = u("uShadowTexel");
    // glUniform1i writes to the bound program, so this comes first. The program stays bound
    // afterwards, and callers who track the binding must reset their record.
    glUseProgram(id);
    // Picture on unit 0, shadow map on unit 1, in every variant. BindTexture and Draw rely on
    // these numbers, and they are set once because a program keeps its uniform values.
    glUniform1i(u("uTex"), 0);
    glUniform1i(u("uShadowMap"), 1);
    return true;
  }

  // Needs this program bound. Does nothing on the variant's second and later uses in the same
  // frame.
  void LoadFrame(const LitFrame& f, int64_t frame) {
    if (frameLoaded == frame) return;
    frameLoaded = frame;
    // A material's colours may have changed since the last frame, or another material may now live
    // at the same address, so the pointer comparison is trusted within one frame only.
    lastMaterial = nullptr;
    glUniformMatrix4fv(viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    if (lightViewProj >= 0) glUniformMatrix4fv(lightViewProj, 1, GL_FALSE, &f.lightViewProj[0][0]);
    if (time >= 0) glUniform1f(time, f.time);
    if (lightDir >= 0) glUniform3fv(lightDir, 1, &f.lightDir[0]);
    if (lightColor >= 0) glUniform3fv(lightColor, 1, &f.lightColor[0]);
    if (ambientSky >= 0) glUniform3fv(ambientSky, 1, &f.ambientSky[0]);
    if (ambientGround >= 0) glUniform3fv(ambientGround, 1, &f.ambientGround[0]);
    if (cameraPos >= 0) glUniform3fv(cameraPos, 1, &f.cameraPos[0]);
    if (shadowStrength >= 0) glUniform1f(shadowStrength, f.shadowStrength);
    if (shadowTexel >= 0) glUniform1f(shadowTexel, f.shadowTexel);
  }
};

// vboBytes and iboBytes are the sizes of the buffers' storage, which for a dynamic mesh can be
// more than its present data needs.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  unsigned version = 0;
  size_t vboBytes = 0, iboBytes = 0;
  int64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  unsigned version = 0;
  int64_t lastUsed = 0;
  // Weak, so that the cache does not keep a picture alive; once it has expired, EvictUnused
  // deletes the GL texture.
  std::weak_ptr<Texture> source;
};

class GlesRenderBackend : public RenderBackend {
 public:
  explicit GlesRenderBackend(const GlesOptions& o) : options_(o) {}
  ~GlesRenderBackend() override {
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    FreeTarget(target_);
    FreeTarget(small_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (white_) glDeleteTextures(1, &white_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    for (LitProgram& p : lit_)
      if (p.id) glDeleteProgram(p.id);
    glDeleteProgram(depth_);
    glDeleteProgram(ui_);
  }

  // False means the backend cannot be used; what was created up to then is left to the destructor.
  // Shadows and multisampling are optional and their absence does not fail it.
  bool Init() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    // glGetString gives null when no context is current, which is reported as "nothing".
    if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
      Log::Error(std::string("renderer: needs OpenGL ES 3, the context gives ") + (version ? version : "nothing"));
      return false;
    }
    // The plainest lit variant proves the context can build them; the rest come on first use.
    if (!lit_[0].Load(0)) return false;
    depth_ = Link(kDepthVs, kDepthFs);
    ui_ = Link(k2dVs, k2dFs);
    if (!depth_ || !ui_) return false;
    depthModel_ = glGetUniformLocation(depth_, "uModel");
    depthLightViewProj_ = glGetUniformLocation(depth_, "uLightViewProj");
    uiScreen_ = glGetUniformLocation(ui_, "uScreen");
    uiTex_ = glGetUniformLocation(ui_, "uTex");

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is cut to what the context offers: 8 asked with a maximum of 4 gives 4. Below 2
    // there is nothing to resolve, so it becomes 0, the value that means drawing straight to the
    // window.
    samples_ = std::min(options_.samples, static_cast<int>(maxSamples));
    if (samples_ < 2) samples_ = 0;
    // A software rasteriser (Mesa's llvmpipe under Xvfb) pays for every sample on the CPU:
    // at phone resolution 4x multisampling halves the frame rate there, so it goes.
    const std::string r = renderer ? renderer : "";
    if (samples_ && (r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                     r.find("SwiftShader") != std::string::npos)) {
      Log::Info("renderer: software rasteriser, multisampling off");
      samples_ = 0;
    }

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    SetSampling(true);

    if (options_.shadowMapSize > 0) MakeShadowMap();
    // The cache exists exactly when the shadow texture does, so testing shadowTex_ is enough
    // before using it.
    if (shadowTex_) shadowCache_ = std::make_unique<ShadowCache>(options_.shadowMapSize);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    // Must be bound before the glVertexAttribPointer calls, which record the current array buffer
    // in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Eight floats a vertex: position 2, picture coordinates 2, colour 4, starting at floats 0, 2
    // and 4. DrawOverlay fills its vertices in this order.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    description_ += ", " + std::to_string(samples_) + "x multisampling, shadows " +
                    (shadowTex_ ? std::to_string(options_.shadowMapSize) : std::string("off"));
    Log::Info("renderer: " + description_);
    // Clears errors left by start-up, so that ReadPixels does not blame them on a frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
  }

  std::string Describe() const override { return description_; }

  void Draw(const FrameData& f) override {
    ++frame_;
    const int w = std::max(1, f.width), h = std::max(1, f.height);
    int sw = w, sh = h;
    SceneSize(f, sw, sh);
    GLuint sceneFbo = BindSceneTarget(w, h, sw, sh);
    if (noSmallTarget_ && (sw != w || sh != h)) {
      sw = w;
      sh = h;
      sceneFbo = BindSceneTarget(w, h, sw, sh);
    }
    const bool scaled = sw != w || sh != h;
    lastFrameW_ = sw;
    lastFrameH_ = sh;
    lightDirection_ = f.light.direction;

    Mat4 lightViewProj(1.0f);
    const bool shadows = f.hasCamera && f.light.shadows && shadowTex_ && f.anyShadowCaster;
    if (shadows) {
      lightViewProj = shadowCache_->LightMatrix(f.light.direction, f.shadowCasters);
      DrawShadowMap(f, lightViewProj);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    } else if (shadowCache_) {
      shadowCache_->Invalidate();
    }

    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (f.hasCamera) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(GL_CW);  // clockwise from the front in the left-handed world
      litFrame_.viewProj = f.projection * f.view;
      litFrame_.lightViewProj = lightViewProj;
      litFrame_.time = f.time;
      litFrame_.lightDir = glm::normalize(f.light.direction);
      litFrame_.lightColor = f.light.color * f.light.intensity;
      litFrame_.ambientSky = f.light.ambientSky;
      litFrame_.ambientGround = f.light.ambientGround;
      litFrame_.cameraPos = f.cameraPosition;
      litFrame_.shadowStrength = f.light.shadowStrength;
      litFrame_.shadowTexel = shadowTex_ ? 1.0f / static_cast<float>(options_.shadowMapSize) : 0.0f;
      currentLit_ = nullptr;
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
      glActiveTexture(GL_TEXTURE0);
      shadowsOn_ = shadows;

      glDisable(GL_BLEND);
      shadowCasters_ = f.shadowCasters;
      for (const DrawItem& d : f.opaque) DrawOpaque(d);
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      for (const DrawItem& d : f.transparent) {
        if (d.material->additive) {
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        DrawLit(d);
      }
      glDepthMask(GL_TRUE);
    }
    if (scaled) {
      // The small picture, resolved when multisampled, is stretched over the window, and
      // the overlay drawn on top at the window's own pixels.
      if (small_.resolveFbo != small_.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, small_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, small_.resolveFbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
      glBindFramebuffer(GL_READ_FRAMEBUFFER, small_.resolveFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, w, h);
      if (f.overlay && !f.overlay->quads.empty()) DrawOverlay(*f.overlay, w, h);
      readFbo_ = 0;
      lastW_ = w;
      lastH_ = h;
      if (frame_ % 120 == 0) EvictUnused();
      return;
    }
    if (f.overlay && !f.overlay->quads.empty()) DrawOverlay(*f.overlay, w, h);

    readFbo_ = target_.resolveFbo;
    if (target_.fbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.resolveFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    lastW_ = w;
    lastH_ = h;
    if (frame_ % 120 == 0) EvictUnused();
  }

  // Everything Draw would do for `f` that costs a lot once and leaves the picture alone:
  // the meshes' buffers, the pictures, the program variants and the shadow map (kept by the
  // cache, so the next Draw redraws only what moved since). The window's framebuffer and the
  // offscreen target are not touched.
  void Prepare(const FrameData& f) override {
    if (!f.hasCamera) return;
    const bool shadows = f.light.shadows && shadowTex_ && f.anyShadowCaster;
    const bool wasShadowsOn = shadowsOn_;
    shadowsOn_ = shadows;
    for (const auto* list : {&f.opaque, &f.transparent})
      for (const DrawItem& d : *list) {
        Upload(*d.mesh);
        if (d.material->texture) BindTexture(d.material->texture);
        const unsigned features = LitFeatures(*d.material);
        BuildLit(features);
        // A surface that casts no shadow may be drawn in two passes, the second without them.
        if ((features & kLitShadows) && !d.castShadows) BuildLit(features & ~kLitShadows);
      }
    shadowsOn_ = wasShadowsOn;
    int sw = std::max(1, f.width), sh = std::max(1, f.height);
    SceneSize(f, sw, sh);
    BindSceneTarget(std::max(1, f.width), std::max(1, f.height), sw, sh);
    WarmDrawState(sw, sh);
    if (shadows) {
      DrawShadowMap(f, shadowCache_->LightMatrix(f.light.direction, f.shadowCasters));
      casterItems_.clear();  // they point into `f`
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFlush();
  }

  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override {
    if (lastW_ <= 0 || lastH_ <= 0) return false;
    width = lastW_;
    height = lastH_;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warning("renderer: GL error " + std::to_string(err) + " during the frame");
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if ((err = glGetError()) != GL_NO_ERROR) {
      Log::Error("renderer: reading the frame failed with GL error " + std::to_string(err));
      return false;
    }
    // GL's rows start at the bottom; a PNG's at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* a = &rgba[static_cast<size_t>(y) * row];
      uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
      std::memcpy(tmp.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window has no alpha to keep
    return true;
  }

 private:
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    // The single-sampled copy: a multisampled picture can only be blitted into a buffer of
    // the very same format, which the window's may not be; and it is what screenshots read.
    GLuint resolveFbo = 0, resolveColor = 0;
    int w = 0, h = 0;
  };

  static void SetSampling(bool linear, bool repeat = false) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  }

  void MakeShadowMap() {
    const int s = options_.shadowMapSize;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With the comparison mode below, linear filtering blends the results of four depth
    // comparisons instead of the depths. ShadowAt's soft edge is built on that.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed by sampler2DShadow. With GL_LEQUAL a sample gives 1, lit, when the pixel's depth is
    // no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading of colour are switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("renderer: no shadow map on this context; drawing without shadows");
      glDeleteFramebuffers(1, &shadowFbo_);
      glDeleteTextures(1, &shadowTex_);
      // Zero handles are the sign for "no shadows" that the rest of the class tests.
      shadowFbo_ = shadowTex_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  static void FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.resolveFbo && t.resolveFbo != t.fbo) glDeleteFramebuffers(1, &t.resolveFbo);
    if (t.resolveColor) glDeleteRenderbuffers(1, &t.resolveColor);
    t = Target{};
  }

  // The scene's size for `f`: its share of the picture, at least a pixel each way.
  void SceneSize(const FrameData& f, int& sw, int& sh) const {
    if (!f.hasCamera || noSmallTarget_ || !(f.sceneScale > 0.0f) || f.sceneScale >= 1.0f) return;
    sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(sw) * f.sceneScale)));
    sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(sh) * f.sceneScale)));
  }

  // Binds where the scene of a `w` x `h` picture drawn at `sw` x `sh` goes, and returns it:
  // at the full size the multisampled target or the window; smaller, a target of that size
  // (the other one is let go, a scale changes seldom).
  GLuint BindSceneTarget(int w, int h, int sw, int sh) {
    GLuint fbo = 0;
    if (sw != w || sh != h) {
      FreeTarget(target_);
      EnsureTarget(small_, sw, sh, true);
      fbo = small_.fbo;
    } else {
      FreeTarget(small_);
      EnsureTarget(target_, w, h, false);
      fbo = target_.fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return fbo;
  }

  // An offscreen target of `w` x `h`: multisampled, with a single-sampled copy to resolve
  // into, when multisampling is on; otherwise one plain target, which `always` asks for
  // (else the window's own framebuffer is drawn into and `t` stays empty).
  void EnsureTarget(Target& t, int w, int h, bool always) {
    if (t.fbo && t.w == w && t.h == h) return;
    FreeTarget(t);
    if (samples_ == 0 && !always) return;
    const int samples = samples_;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    if (samples) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    if (samples) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples) {
      glGenFramebuffers(1, &t.resolveFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
      glGenRenderbuffers(1, &t.resolveColor);
      glBindRenderbuffer(GL_RENDERBUFFER, t.resolveColor);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolveColor);
      ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
      t.resolveFbo = t.fbo;
    }
    t.w = w;
    t.h = h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (ok) return;
    FreeTarget(t);
    if (samples) {
      Log::Warning("renderer: no multisampled target on this context; drawing without multisampling");
      samples_ = 0;
      if (always) EnsureTarget(t, w, h, true);
    } else {
      // The scene then goes to the window at the full size (see BindSceneTarget's callers).
      Log::Warning("renderer: no offscreen target on this context; the scene is drawn at the full size");
      noSmallTarget_ = true;
    }
  }

  // Draws again only what the cache says changed since the last frame (often nothing).
  void DrawShadowMap(const FrameData& f, const Mat4& lightViewProj) {
    // The two lists run in parallel: record i describes item i. Both are rebuilt on each call,
    // even if nothing is then drawn.
    casterItems_.clear();
    casterRecords_.clear();
    for (const auto* list : {&f.opaque, &f.transparent})
      for (const DrawItem& d : *list) {
        // A see-through block still casts a lighter shadow in reality; a full one reads better.
        if (!d.castShadows || d.material->shading == Shading::Water) continue;
        casterItems_.push_back(&d);
        casterRecords_.push_back(shadowCache_->MakeCaster(*d.mesh, d.subMesh, d.model, lightViewProj));
      }
    const ShadowCache::Plan plan = shadowCache_->Update(lightViewProj, casterRecords_);
    if (plan.drawsNothing()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
    // Depth writes have to be on for the clear as well as for the draws.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides are drawn, so open meshes cast a shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on slopes, so that a surface does not
    // shadow itself in specks. The bias in ShadowAt adds to this.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_);
    glUniformMatrix4fv(depthLightViewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
    auto drawCasters = [&](const ShadowCache::Region* region) {
      for (size_t i = 0; i < casterItems_.size(); ++i) {
        // The clear wiped everything in the region, so casters that did not move are drawn again
        // too if they reach into it. Those outside are skipped.
        if (region && !casterRecords_[i].footprint.Overlaps(*region)) continue;
        const DrawItem& d = *casterItems_[i];
        GpuMesh& m = Upload(*d.mesh);
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, &d.model[0][0]);
        DrawSubMesh(*d.mesh, m, d.subMesh);
      }
    };
    if (plan.full) {
      glDisable(GL_SCISSOR_TEST);
      glClear(GL_DEPTH_BUFFER_BIT);
      drawCasters(nullptr);
    } else {
      glEnable(GL_SCISSOR_TEST);
      for (const ShadowCache::Region& r : plan.regions) {
        // The scissor holds for the clear and the draws, so the texels outside the region keep the
        // depths of earlier frames.
        glScissor(r.x, r.y, r.w, r.h);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(&r);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    // The offset would shift the depths of the lit passes as well. The other states changed above
    // are set again by Draw.
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  unsigned LitFeatures(const Material& mat) const {
    // An unlit material ignores shading and receiveShadows, so it has just two variants, with and
    // without a picture.
    if (mat.unlit) return kLitUnlit | (mat.texture ? kLitTextured : 0u);
    unsigned f = mat.texture ? kLitTextured : 0u;
    if (mat.shading == Shading::Water) f |= kLitWater;
    if (shadowsOn_ && mat.receiveShadows) f |= kLitShadows;
    return f;
  }

  // A driver may finish a program for the state it is drawn with only at its first draw (a
  // software rasteriser compiles it then). A triangle with three equal corners covers no
  // pixel, so drawing one with the common lit variants, in the opaque pass's state on the
  // real target, does that work now and leaves the picture as it is.
  void WarmDrawState(int w, int h) {
    if (warmed_) return;
    warmed_ = true;
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    const float corners[3 * 8] = {};
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    const unsigned common[] = {0u, kLitShadows, kLitWater | kLitShadows, kLitWater};
    for (unsigned features : common) {
      if (!shadowTex_ && (features & kLitShadows)) continue;
      BuildLit(features);
      if (!lit_[features].id) continue;
      glUseProgram(lit_[features].id);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    currentLit_ = nullptr;
  }

  // Builds the variant unless it is there or failed before.
  void BuildLit(unsigned features) {
    LitProgram& p = lit_[features];
    if (p.id || p.tried) return;
    p.Load(features);
    currentLit_ = nullptr;  // Load leaves its program bound
  }

  // The variant for these features, built on first use; null when it cannot be built.
  LitProgram* UseLit(unsigned features) {
    // When it returns null the caller skips the draw; the reason was logged when the build failed.
    LitProgram& p = lit_[features];
    if (!p.id) {
      if (p.tried || !p.Load(features)) return nullptr;
      currentLit_ = nullptr;  // Load leaves its program bound
    }
    // Skips glUseProgram for a run of draws with the same variant.
    if (currentLit_ != &p) {
      glUseProgram(p.id);
      currentLit_ = &p;
    }
    // After the binding, because LoadFrame writes to the bound program.
    p.LoadFrame(litFrame_, frame_);
    return &p;
  }

  // An opaque surface that casts no shadow (the water around the board) mostly lies where
  // no shadow can fall: there the shadow map reads "lit" for certain, so only the pixels
  // within reach of the casters' shadows run the shadowed variant. The rest are drawn by the
  // plain one, kept off the first pass's pixels by a strict depth test on the same depths.
  // Same picture, and the shadow taps are most of a pixel's cost on a software rasteriser.
  void DrawOpaque(const DrawItem& d) {
    const Material& mat = *d.material;
    const unsigned features = LitFeatures(mat);
    // Surfaces that take no shadows, or that cast them and so have casters' shadows on or near
    // them, go in one pass.
    if (!(features & kLitShadows) || d.castShadows) {
      DrawLit(d, features);
      return;
    }
    MeshBounds box = d.mesh->bounds().Transformed(d.model);
    // The box is already in world space, where the shader adds the waves, so the reach needs no
    // scaling.
    if (mat.shading == Shading::Water) box.extents.y += kWaveReach;
    // The shadow taps reach about two texels past a caster's edge in the map.
    MeshBounds casters = shadowCasters_;
    // glm stores columns first, so this gathers the first row: how far a step of one world unit
    // moves across the map in clip space.
    const Vec3 row0(litFrame_.lightViewProj[0][0], litFrame_.lightViewProj[1][0], litFrame_.lightViewProj[2][0]);
    // Clip space is 2 wide, hence the half. If a map of 2048 covers 20 units, the row's length is
    // 0.1 and this gives 102.4 texels a unit, so the casters' box grows by 3 / 102.4 + 0.01, about
    // 0.04.
    const float perUnit = glm::length(row0) * 0.5f * static_cast<float>(options_.shadowMapSize);  // texels a unit
    casters.extents += Vec3(perUnit > 0.0f ? 3.0f / perUnit : 0.0f) + Vec3(0.01f);
    ShadowCache::Region rect;
    const int w = std::max(1, lastFrameW_), h = std::max(1, lastFrameH_);
    // Above 70 percent of the picture a second pass costs more than it saves. In integers: for
    // 1000 by 1000, an area of 700000 is still split and 700001 is not.
    if (!ShadowCache::ShadowedScreenRect(casters, box, lightDirection_, litFrame_.viewProj, w, h, rect) ||
        rect.area() * 10 > static_cast<int64_t>(w) * h * 7) {
      DrawLit(d, features);  // shadows may fall nearly everywhere on it: one pass
      return;
    }
    // The first pass writes its depths inside the rectangle. The second covers the whole surface,
    // but GL_LESS rejects equal depths, so it fills only what the first left. This needs depth
    // writes on and both variants giving the same gl_Position.
    if (rect.area() > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(rect.x, rect.y, rect.w, rect.h);
      DrawLit(d, features);
      glDisable(GL_SCISSOR_TEST);
      glDepthFunc(GL_LESS);
      DrawLit(d, features & ~kLitShadows);
      glDepthFunc(GL_LEQUAL);
    } else {
      DrawLit(d, features & ~kLitShadows);
    }
  }

  void DrawLit(const DrawItem& d) { DrawLit(d, LitFeatures(*d.material)); }

  // Expects the pass's blend and depth states to be set already. UseLit comes before the uniforms,
  // since they go to whichever program is bound.
  void DrawLit(const DrawItem& d, unsigned features) {
    const Material& mat = *d.material;
    LitProgram* prog = UseLit(features);
    if (!prog) return;
    GpuMesh& m = Upload(*d.mesh);
    glUniformMatrix4fv(prog->model, 1, GL_FALSE, &d.model[0][0]);
    if (prog->normalMat >= 0) {
      // The inverse transpose keeps normals upright under uneven scale. Stretching x by 2 turns
      // the slope (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0): still at
      // right angles, 1 - 1 = 0. The shader normalises the length.
      const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
      glUniformMatrix3fv(prog->normalMat, 1, GL_FALSE, &nm[0][0]);
    }
    // Compares addresses, so a material's colours must not change between two draws of one frame.
    if (prog->lastMaterial != &mat) {
      prog->lastMaterial = &mat;
      glUniform4fv(prog->color, 1, &mat.color[0]);
      if (prog->secondary >= 0) glUniform4fv(prog->secondary, 1, &mat.secondaryColor[0]);
      glUniform3fv(prog->emission, 1, &mat.emission[0]);
    }
    if (mat.texture) BindTexture(mat.texture);
    // Flat pictures (sprites, particles) show from both sides.
    const bool twoSided = mat.unlit && mat.isTransparent();
    // Switched back right after the draw, because the next item counts on culling.
    if (twoSided) glDisable(GL_CULL_FACE);
    DrawSubMesh(*d.mesh, m, d.subMesh);
    if (twoSided) glEnable(GL_CULL_FACE);
  }

  void DrawSubMesh(const Mesh& mesh, GpuMesh& m, int subMesh) {
    const SubMesh s = mesh.GetSubMesh(subMesh);
    if (s.count == 0) return;
    glBindVertexArray(m.vao);
    // The last argument is an offset in bytes into the bound index buffer: a submesh starting at
    // index 6 begins at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(s.start) * sizeof(uint32_t)));
  }

  // Returns the mesh's buffers, filling them when they are new or the mesh's version has moved on;
  // a changed mesh with an unchanged version keeps its old picture. The reference survives later
  // insertions into the map, but not the entry's removal by EvictUnused. May leave this mesh's
  // vertex array bound.
  GpuMesh& Upload(const Mesh& mesh) {
    GpuMesh& m = meshes_[mesh.id()];
    m.lastUsed = frame_;
    if (m.vao && m.version == mesh.version()) return m;
    if (!m.vao) {
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ibo);
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      // The index buffer's binding is stored in the vertex array, so it is bound after it, and
      // drawing needs the vertex array alone.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      // Twelve floats, 48 bytes, a vertex: position, normal, picture coordinates and colour at
      // bytes 0, 12, 24 and 32, matching locations 0 to 3 in the lit vertex shader.
      const GLsizei stride = 12 * sizeof(float);
      const int sizes[4] = {3, 3, 2, 4};
      size_t offset = 0;
      for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[a]);
      }
    } else {
      // Brings the index buffer's binding with it; the array buffer's is not part of a vertex
      // array and has to be bound by hand.
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    }
    const size_t n = mesh.vertices.size();
    staging_.resize(n * 12);
    // A list whose length differs from the number of vertices is left out as a whole, and its
    // default is used: normal up, coordinates 0, colour white.
    const bool hasN = mesh.normals.size() == n, hasUv = mesh.uv.size() == n, hasC = mesh.colors.size() == n;
    for (size_t i = 0; i < n; ++i) {
      float* p = &staging_[i * 12];
      const Vec3& v = mesh.vertices[i];
      const Vec3 nn = hasN ? mesh.normals[i] : Vec3(0, 1, 0);
      const Vec2 t = hasUv ? mesh.uv[i] : Vec2(0.0f);
      const Vec4 c = hasC ? mesh.colors[i] : Vec4(1.0f);
      p[0] = v.x; p[1] = v.y; p[2] = v.z;
      p[3] = nn.x; p[4] = nn.y; p[5] = nn.z;
      p[6] = t.x; p[7] = t.y;
      p[8] = c.r; p[9] = c.g; p[10] = c.b; p[11] = c.a;
    }
    // Indices out of range would read past the buffer on some drivers: drop such triangles.
    const std::vector<uint32_t>* idx = &mesh.triangles;
    bool bad = false;
    for (uint32_t i : mesh.triangles)
      if (i >= n) {
        bad = true;
        break;
      }
    std::vector<uint32_t> safe;
    if (bad) {
      // The slots start as 0, 0, 0, a triangle without area, and good triangles are copied to
      // their old places. With 4 vertices, 0 1 2 2 3 9 becomes 0 1 2 0 0 0. Keeping the length
      // keeps the submeshes' start positions right.
      safe.resize(mesh.triangles.size(), 0);
      for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        if (mesh.triangles[i] < n && mesh.triangles[i + 1] < n && mesh.triangles[i + 2] < n)
          std::copy(&mesh.triangles[i], &mesh.triangles[i] + 3, &safe[i]);
      idx = &safe;
    }
    const size_t vbytes = staging_.size() * sizeof(float), ibytes = idx->size() * sizeof(uint32_t);
    const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Runtime meshes are re-sent every frame: reuse the buffer's storage when it fits.
    if (vbytes > m.vboBytes || !mesh.dynamic) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), staging_.data(), usage);
      // The size of the storage, not of the present data: a dynamic mesh shrinking from 100 to 80
      // vertices keeps 4800 here and sends 3840 bytes.
      m.vboBytes = vbytes;
    } else if (vbytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), staging_.data());
    }
    if (ibytes > m.iboBytes || !mesh.dynamic) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), idx->data(), usage);
      m.iboBytes = ibytes;
    } else if (ibytes) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx->data());
    }
    m.version = mesh.version();
    return m;
  }

  void BindTexture(const std::shared_ptr<Texture>& tex) {
    GpuTexture& t = textures_[tex->id()];
    t.lastUsed = frame_;
    t.source = tex;
    if (!t.id) glGenTextures(1, &t.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (t.version != tex->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->pixels().data());
      SetSampling(tex->filterLinear, tex->repeat);
      t.version = tex->version();
    }
  }

  void DrawOverlay(const DrawList2D& list, int w, int h) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Bypasses currentLit_, which Draw resets before its next lit pass.
    glUseProgram(ui_);
    glUniform2f(uiScreen_, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(uiTex_, 0);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Consecutive quads with the same picture and clip go out in one draw.
    size_t i = 0;
    const auto& q = list.quads;
    while (i < q.size()) {
      size_t j = i;
      uiStaging_.clear();
      // Colour, corners and coordinates are stored per vertex, so they may differ within a batch.
      // Just neighbours are joined, since reordering would change which quad lies on top.
      while (j < q.size() && q[j].texture == q[i].texture && q[j].clip == q[i].clip) {
        const Quad2D& d = q[j];
        // In the order of the corners, from bottom left. v1 belongs to the bottom edge, so the two
        // lower corners take uv.w and the upper ones uv.y.
        const Vec2 uvs[4] = {{d.uv.x, d.uv.w}, {d.uv.z, d.uv.w}, {d.uv.z, d.uv.y}, {d.uv.x, d.uv.y}};
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
          uiStaging_.insert(uiStaging_.end(), {d.corners[k].x, d.corners[k].y, uvs[k].x, uvs[k].y, d.color.r, d.color.g,
                                               d.color.b, d.color.a});
        }
        ++j;
      }
      if (q[i].clip.z > 0.0f) {
        glEnable(GL_SCISSOR_TEST);
        // A negative height would be a GL error, so it becomes 0, which hides the batch. The
        // clip's origin is bottom-left, as GL's is.
        glScissor(static_cast<GLint>(q[i].clip.x), static_cast<GLint>(q[i].clip.y), static_cast<GLsizei>(q[i].clip.z),
                  static_cast<GLsizei>(std::max(0.0f, q[i].clip.w)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      if (q[i].texture) {
        BindTexture(q[i].texture);
      } else {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white_);
      }
      // New storage for each batch; draws already issued keep the data they were given.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiStaging_.size() * sizeof(float)), uiStaging_.data(),
                   GL_STREAM_DRAW);
      // Eight floats a vertex: three quads make 144 floats and so 18 vertices.
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiStaging_.size() / 8));
      i = j;
    }
    // The last batch may have left its clip on, which would also limit the blits to the window.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
  }

  static void FreeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Cleared handles make a second call harmless.
    m = GpuMesh{};
  }

  // Buffers of meshes and textures not drawn for a while (a torn-down level) are freed.
  void EvictUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      // Checked every 120 frames, so the release can come late: a mesh last drawn in frame 100 is
      // 500 frames old at frame 600 and goes at frame 720. If it is drawn again later, Upload
      // builds it anew.
      if (frame_ - it->second.lastUsed > 600) {
        FreeMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
      // A picture that no longer exists need not wait out the 600 frames.
      if (it->second.source.expired() || frame_ - it->second.lastUsed > 600) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  GlesOptions options_;
  std::string description_;
  LitProgram lit_[kLitVariants];
  LitProgram* currentLit_ = nullptr;
  LitFrame litFrame_;
  GLuint depth_ = 0, ui_ = 0;
  GLint uiScreen_ = -1, uiTex_ = -1;
  GLuint white_ = 0, quadVao_ = 0, quadVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  GLint depthModel_ = -1, depthLightViewProj_ = -1;
  std::unique_ptr<ShadowCache> shadowCache_;
  std::vector<const DrawItem*> casterItems_;
  std::vector<ShadowCache::Caster> casterRecords_;
  bool shadowsOn_ = false;
  bool warmed_ = false;  // the common variants have been drawn once
  // This frame's casters' world box, light and picture size, for the split water draw.
  MeshBounds shadowCasters_;
  Vec3 lightDirection_{0.0f, -1.0f, 0.0f};
  int lastFrameW_ = 1, lastFrameH_ = 1;
  int samples_ = 0;
  Target target_;
  Target small_;           // the scene's own target while it is drawn smaller than the picture
  GLuint readFbo_ = 0;     // what holds the last whole picture
  bool noSmallTarget_ = false;
  // The size of the last finished frame; 0 until there is one.
  int lastW_ = 0, lastH_ = 0;
  // Counts the calls of Draw. Prepare does not advance it, so what it uploads is stamped with the
  // frame before.
  int64_t frame_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  // Kept between uploads, as uiStaging_ is between batches, so that its memory is reused.
  std::vector<float> staging_;
  std::vector<float> uiStaging_;
};

}  // namespace

// Needs a current OpenGL ES 3 context, which must also be current whenever the backend is used or
// destroyed. Returns null when Init fails, after freeing what was made.
std::unique_ptr<RenderBackend> CreateGlesRenderBackend(const GlesOptions& options) {
  auto b = std::make_unique<GlesRenderBackend>(options);
  if (!b->Init()) return nullptr;
  return b;
}

}  // namespace Eng
