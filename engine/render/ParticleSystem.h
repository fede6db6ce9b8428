#pragma once
// Small CPU particle effects: the tap ripple, the water splash, the confetti, the guard's
// alarm, the death skull. A system emits bursts and/or a steady rate while playing, moves
// its particles with a speed, gravity and drag, and fades and sizes them over their life.
// Simulation runs in Update (so it behaves the same headless); drawing builds one mesh of
// camera-facing quads per system.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace Eng {

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Vec4 startColor{1.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;       // multiplies sizeOverLife
  float rotation = 0.0f;   // degrees about the view axis
  float spin = 0.0f;       // degrees per second
};

enum class ParticleShape { Point, Sphere, Hemisphere, Circle, Cone };
// The built-in pictures: a soft disc, a ring (the ripple), a square (confetti), a spark,
// and a skull; or the texture in `texture`.
enum class ParticleLook { SoftDisc, Ring, Square, Spark, Skull, Custom };

class ParticleSystem : public Component {
 public:
  struct Burst {
    float time = 0.0f;  // seconds after Play
    int count = 10;
  };

  // --- emission
  float duration = 1.0f;
  bool loop = false;
  bool playOnEnable = false;
  float rateOverTime = 0.0f;  // particles per second while playing
  std::vector<Burst> bursts;
  int maxParticles = 256;

  // --- a particle's start
  float lifetime = 1.0f;
  float lifetimeRandom = 0.0f;  // up to this much shorter
  float speed = 1.0f;
  float speedRandom = 0.0f;     // up to this much faster
  float startSize = 0.2f;
  float sizeRandom = 0.0f;      // up to this fraction larger
  float startRotationRandom = 0.0f;  // degrees, either way
  float spinRandom = 0.0f;           // degrees per second, either way
  // One is picked at random for each particle; empty: white.
  std::vector<Vec4> startColors{Vec4(1.0f)};

  // --- shape: where particles start and which way they go
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.0f;
  float coneAngle = 25.0f;  // degrees from the object's up, for Cone

  // --- over the particle's life (t = age / lifetime)
  float gravity = 0.0f;  // world units per second squared, downward
  float drag = 0.0f;     // fraction of speed lost per second
  float sizeOverLifeStart = 1.0f, sizeOverLifeEnd = 1.0f;
  Vec4 colorOverLifeStart{1.0f}, colorOverLifeEnd{1.0f, 1.0f, 1.0f, 0.0f};  // multiplies the start colour
  // Particles lie flat in the xz plane (the ripple on a tile) instead of facing the camera.
  bool horizontal = false;
  bool worldSpace = true;  // false: particles move with the object

  ParticleLook look = ParticleLook::SoftDisc;
  std::shared_ptr<Texture> texture;  // for ParticleLook::Custom
  bool additive = false;

  void Play();
  // Stops emitting; existing particles live out their life unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  // Playing or with particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float playTime() const { return playTime_; }

  // Advances by dt seconds (Update calls it with the frame's delta).
  void Simulate(float dt);
  void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1u; }

  // Colour and size of a particle now.
  Vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // The quads facing a camera with these axes, in world space.
  const Mesh& BuildMesh(const Vec3& cameraRight, const Vec3& cameraUp) const;
  const Material& drawMaterial() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The built-in pictures, made once and shared.
  static std::shared_ptr<Texture> LookTexture(ParticleLook look);

 private:
  float Rand01();
  void Spawn();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  size_t nextBurst_ = 0;
  uint32_t rng_;
  mutable std::shared_ptr<Mesh> mesh_;
  mutable Material material_;
};

}  // namespace Eng
