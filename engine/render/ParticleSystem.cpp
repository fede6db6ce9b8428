/*
 * Runs a particle effect on the CPU and turns it into one quad mesh for drawing. Update hands the
 * frame's delta to Simulate, which ages and moves the live particles, drops the expired ones, then
 * emits bursts and the steady rate through Emit and Spawn. Timed emission needs Play first, while
 * Emit works without it. BuildMesh and drawMaterial refill a cached mesh and material, so the
 * references they return change with the next call.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace Eng {
namespace {
std::atomic<uint32_t> g_seed{0x9e3779b9u};

// The built-in pictures as alpha masks over white, 64 x 64.
std::shared_ptr<Texture> MakeLook(ParticleLook look) {
  const int n = 64;
  auto t = std::make_shared<Texture>(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres map to -1..1: x = 0 gives about -0.984 and x = 63 gives 0.984, so the
      // picture is symmetric about the middle.
      float u = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
      float v = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;  // v down
      float r = std::sqrt(u * u + v * v);
      float a = 0.0f;
      switch (look) {
        // The linear falloff goes through a smoothstep curve, which flattens the centre and the
        // rim but leaves 0.5 at 0.5.
        case ParticleLook::SoftDisc: a = glm::clamp(1.0f - r, 0.0f, 1.0f); a = a * a * (3.0f - 2.0f * a); break;
        // Full alpha at radius 0.8, fading to nothing 0.12 to either side, so the ring spans 0.68
        // to 0.92 and stays inside the texture.
        case ParticleLook::Ring: a = glm::clamp(1.0f - std::abs(r - 0.8f) / 0.12f, 0.0f, 1.0f); break;
        case ParticleLook::Square: a = (std::abs(u) < 0.9f && std::abs(v) < 0.9f) ? 1.0f : 0.0f; break;
        case ParticleLook::Spark: {
          float cross = std::min(std::abs(u), std::abs(v));
          a = glm::clamp((1.0f - r) * (1.0f - cross * 4.0f), 0.0f, 1.0f) + glm::clamp(1.0f - r * 2.5f, 0.0f, 1.0f);
          a = glm::clamp(a, 0.0f, 1.0f);
          break;
        }
        case ParticleLook::Skull: {
          // A round cranium, a jaw, two eye holes and a nose.
          bool head = (u * u + (v + 0.15f) * (v + 0.15f)) < 0.55f;
          bool jaw = std::abs(u) < 0.38f && v > 0.3f && v < 0.75f;
          bool eye = ((u + 0.3f) * (u + 0.3f) + (v + 0.05f) * (v + 0.05f) < 0.035f) ||
                     ((u - 0.3f) * (u - 0.3f) + (v + 0.05f) * (v + 0.05f) < 0.035f);
          bool nose = std::abs(u) < 0.07f && v > 0.18f && v < 0.32f;
          // Cuts a thin slit every 0.2 of |u| in the lower part of the jaw.
          bool teeth = v > 0.5f && std::fmod(std::abs(u) + 1.0f, 0.2f) < 0.04f;
          a = ((head || jaw) && !eye && !nose && !teeth) ? 1.0f : 0.0f;
          break;
        }
        case ParticleLook::Custom: a = 1.0f; break;
      }
      t->SetPixel(x, y, Vec4(1.0f, 1.0f, 1.0f, a));
    }
  t->name = "particle";
  return t;
}
}  // namespace

std::shared_ptr<Texture> ParticleSystem::LookTexture(ParticleLook look) {
  // Indexed by the enum's value, with one entry for each of the six looks; adding a look means
  // enlarging this array.
  static std::shared_ptr<Texture> cache[6];
  auto& t = cache[static_cast<int>(look)];
  if (!t) t = MakeLook(look);
  return t;
}

float ParticleSystem::Rand01() {
  // xorshift32: each system draws from its own sequence, so effects do not disturb the
  // game's seeded random source.
  if (rng_ == 0) rng_ = g_seed.fetch_add(0x6d2b79f5u) | 1u;
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Restarts the clock, the fractional carry and the burst index, but leaves particles from an
// earlier run alive.
void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  emitAccumulator_ = 0.0f;
  nextBurst_ = 0;
  // A burst at time 0 comes out at once, so a one-shot effect shows on the frame it starts.
  Simulate(0.0f);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // Spawns beyond maxParticles are dropped, not queued, and a count of zero or less does nothing.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  Particle p;
  Vec3 dir(0.0f, 1.0f, 0.0f);
  Vec3 offset(0.0f);
  const float a = Rand01() * 2.0f * Math::Pi;
  switch (shape) {
    case ParticleShape::Point: {
      // A height picked evenly in -1..1 spreads directions evenly over the sphere, where an evenly
      // picked polar angle would crowd the poles. The max keeps rounding from giving sqrt a
      // negative value.
      float z = Rand01() * 2.0f - 1.0f, r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = Vec3(r * std::cos(a), z, r * std::sin(a));
      break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      float z = Rand01() * 2.0f - 1.0f, r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = Vec3(r * std::cos(a), z, r * std::sin(a));
      if (shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
      // The cube root fills the ball evenly by volume; a plain random radius would bunch particles
      // at the centre.
      offset = dir * shapeRadius * std::cbrt(Rand01());
      break;
    }
    case ParticleShape::Circle: {
      dir = Vec3(std::cos(a), 0.0f, std::sin(a));
      // The square root does the same by area: a draw of 0.25 gives half the radius, and that
      // inner disc holds a quarter of the area.
      offset = dir * shapeRadius * std::sqrt(Rand01());
      break;
    }
    case ParticleShape::Cone: {
      // The clamp stops short of 90 degrees, where the tangent grows without bound. At 25 degrees
      // the spread is at most about 0.466 sideways per unit up.
      float spread = std::tan(glm::radians(glm::clamp(coneAngle, 0.0f, 89.0f))) * std::sqrt(Rand01());
      dir = glm::normalize(Vec3(std::cos(a) * spread, 1.0f, std::sin(a) * spread));
      // Uses the same angle as the direction, so a particle leans outward from where it starts.
      offset = Vec3(std::cos(a), 0.0f, std::sin(a)) * shapeRadius * std::sqrt(Rand01());
      break;
    }
  }
  const Quat rot = transform().rotation();
  const float s = speed + speedRandom * Rand01();
  p.velocity = rot * dir * s;
  // World-space particles take the object's position and rotation once, at birth. Local ones stay
  // unrotated here because BuildMesh applies the object's current matrix to them.
  p.position = worldSpace ? transform().position() + rot * offset : offset;
  if (!worldSpace) p.velocity = dir * s;
  // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero when lifetimeRandom
  // reaches lifetime.
  p.lifetime = std::max(0.01f, lifetime - lifetimeRandom * Rand01());
  p.size = startSize * (1.0f + sizeRandom * Rand01());
  p.rotation = (Rand01() * 2.0f - 1.0f) * startRotationRandom;
  p.spin = (Rand01() * 2.0f - 1.0f) * spinRandom;
  if (!startColors.empty()) {
    // Truncation picks the index: with five colours a draw of 0.5 becomes 2.5 and selects index 2.
    // The min keeps it within the array.
    size_t i = std::min(startColors.size() - 1, static_cast<size_t>(Rand01() * static_cast<float>(startColors.size())));
    p.startColor = startColors[i];
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Age and move what is there first, so a particle born this step starts at its origin.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    // Clamped at zero so a long step with strong drag halts the particle instead of reversing it.
    if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Expired particles go before emission, so their places under maxParticles are free for this
  // step's new ones.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Returns only after the movement above, which lets live particles finish once the system has
  // stopped.
  if (!playing_) return;

  const float before = playTime_;
  playTime_ += dt;
  // One pass per cycle reached, so a long step skips no cycle's bursts. With duration 1 and the
  // clock at 2.2, the passes see 2.2, 1.2 and 0.2.
  for (;;) {
    // Bursts in time order; a looping system replays them each cycle.
    std::vector<size_t> order(bursts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, leaving the public list as the caller wrote it; equal times keep their list
    // order. nextBurst_ counts positions in this order, not in bursts.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bursts[a].time < bursts[b].time; });
    while (nextBurst_ < order.size() && bursts[order[nextBurst_]].time <= playTime_) {
      Emit(bursts[order[nextBurst_]].count);
      ++nextBurst_;
    }
    // A duration of zero or less never ends or wraps; without that test a looping system would
    // subtract nothing and spin here forever.
    if (playTime_ < duration || duration <= 0.0f) break;
    if (!loop) {
      playing_ = false;
      break;
    }
    playTime_ -= duration;
    nextBurst_ = 0;
  }
  // The clock comparison lets a one-shot system still emit at its rate during the step in which it
  // ends.
  if (rateOverTime > 0.0f && (playing_ || playTime_ != before)) {
    emitAccumulator_ += rateOverTime * dt;
    // Only whole particles come out and the fraction carries over: 60 per second at 0.025 s gives
    // 1.5, so one now, 0.5 kept, and two next step.
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
  }
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
  float t = glm::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.startColor * glm::mix(colorOverLifeStart, colorOverLifeEnd, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = glm::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * Math::Lerp(sizeOverLifeStart, sizeOverLifeEnd, t);
}

const Mesh& ParticleSystem::BuildMesh(const Vec3& cameraRight, const Vec3& cameraUp) const {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->dynamic = true;
  }
  Mesh& m = *mesh_;
  const size_t n = particles_.size();
  m.vertices.resize(n * 4);
  m.normals.assign(n * 4, glm::normalize(glm::cross(cameraUp, cameraRight)));
  m.uv.resize(n * 4);
  m.colors.resize(n * 4);
  m.triangles.resize(n * 6);
  const Mat4 toWorld = worldSpace ? Mat4(1.0f) : transform().localToWorldMatrix();
  for (size_t i = 0; i < n; ++i) {
    const Particle& p = particles_[i];
    const float half = SizeOf(p) * 0.5f;
    const float c = std::cos(glm::radians(p.rotation)), s = std::sin(glm::radians(p.rotation));
    Vec3 r = horizontal ? Vec3(1, 0, 0) : cameraRight, u = horizontal ? Vec3(0, 0, 1) : cameraUp;
    // Turns both axes within the quad's plane; at 90 degrees the right edge points along the old
    // up.
    Vec3 rr = (r * c + u * s) * half, uu = (u * c - r * s) * half;
    // Only the centre goes through the matrix, so the object's scale spreads local particles apart
    // without enlarging their quads.
    Vec3 center = Vec3(toWorld * Vec4(p.position, 1.0f));
    // A small lift keeps a flat quad from flickering against a surface at the same height.
    if (horizontal) center.y += 0.01f;
    m.vertices[i * 4 + 0] = center - rr - uu;
    m.vertices[i * 4 + 1] = center + rr - uu;
    m.vertices[i * 4 + 2] = center + rr + uu;
    m.vertices[i * 4 + 3] = center - rr + uu;
    // Texture v runs downward, so the two lower corners take v = 1.
    m.uv[i * 4 + 0] = Vec2(0, 1);
    m.uv[i * 4 + 1] = Vec2(1, 1);
    m.uv[i * 4 + 2] = Vec2(1, 0);
    m.uv[i * 4 + 3] = Vec2(0, 0);
    const Vec4 col = ColorOf(p);
    for (int k = 0; k < 4; ++k) m.colors[i * 4 + k] = col;
    const uint32_t b = static_cast<uint32_t>(i * 4);
    // Two triangles share the diagonal from corner 0 to corner 2. For the second particle b is 4,
    // giving 4, 7, 6 and 4, 6, 5.
    const uint32_t idx[6] = {b, b + 3, b + 2, b, b + 2, b + 1};
    std::copy(idx, idx + 6, m.triangles.begin() + static_cast<long>(i * 6));
  }
  m.MarkChanged();
  return m;
}

const Material& ParticleSystem::drawMaterial() const {
  // Set again on each call, so changes to look, texture or additive show at the next draw.
  material_.mode = RenderMode::Transparent;
  material_.unlit = true;
  material_.receiveShadows = false;
  material_.color = Vec4(1.0f);
  material_.texture = look == ParticleLook::Custom ? texture : LookTexture(look);
  material_.additive = additive;
  material_.renderQueueOffset = additive ? 10 : 5;
  return material_;
}

void ParticleSystem::OnEnable() {
  scene().Service<Renderer>().Register(this);
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  if (Renderer* r = scene().FindService<Renderer>()) r->Unregister(this);
  // Clearing as well means a re-enabled system starts empty, and emits by itself only with
  // playOnEnable.
  Stop(true);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

}  // namespace Eng
