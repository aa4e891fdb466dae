#pragma once
// Particle effects as camera-facing billboards simulated on the CPU. The
// simulation runs in Update on game time (slow motion slows it, headless runs
// step it too); the renderer only turns live particles into quads.
//
// Lifecycle: Play starts emitting (from the beginning of the duration);
// Stop ends emission and lets live particles finish; when a stopped or
// finished system has no particles left, `stopped` fires once and the
// object's components get the message "OnParticleSystemStopped".
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/gfx2d/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"

namespace eng {

struct ParticleSettings {
  float duration = 1.f;  // seconds of one emission cycle, > 0
  bool looping = false;
  bool playOnAwake = true;
  float startDelay = 0.f;                         // seconds before the first emission
  glm::vec2 startLifetime{1.f};                   // seconds, random in [x, y]
  glm::vec2 startSpeed{1.f};                      // units per second, random in [x, y]
  glm::vec2 startSize{0.5f};                      // world units, random in [x, y]
  glm::vec2 startRotation{0.f};                   // degrees, random in [x, y]
  glm::vec2 angularVelocity{0.f};                 // degrees per second, random in [x, y]
  gfx::Color startColorA{1.f}, startColorB{1.f};  // random blend of the two
  gfx::Color endColor{1.f, 1.f, 1.f, 0.f};        // multiplier reached at the end of life
  float sizeAtEnd = 1.f;                          // size multiplier reached at the end of life
  float gravity = 0.f;                            // multiples of 9.81 down
  float drag = 0.f;                               // fraction of velocity lost per second, 0..1
  float rateOverTime = 10.f;                      // particles per second while emitting
  struct Burst {
    float time = 0.f;  // seconds into the cycle
    int count = 10;
  };
  std::vector<Burst> bursts;
  enum class Shape : uint8_t { Point, Sphere, Hemisphere, Cone } shape = Shape::Sphere;
  float shapeRadius = 0.1f;  // emission volume radius, world units
  float coneAngle = 25.f;    // degrees (Cone: around the object's +Z)
  int maxParticles = 100;    // the pool size, fixed when the system wakes
  bool worldSpace = true;    // particles stay where emitted when the object moves
  bool additive = false;     // blend mode of the default material
  // When the system stops, also send "OnParticleSystemStopped" to the
  // components of its object (pooled effects return themselves on it).
  bool sendStoppedMessage = true;
};

class ParticleSystem final : public Drawable {
  ENG_COMPONENT(ParticleSystem)
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings s) : settings(std::move(s)) {}
  ParticleSystem(const ParticleSystem& o);

  ParticleSettings settings;
  // Billboard material (Particles shaders; _MainTex is the sprite). Null: a
  // soft round dot in the settings' blend mode.
  std::shared_ptr<Material> material;

  void Play();
  // Ends emission; with `clear`, also removes live particles at once.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  float time() const { return time_; }
  // Fires once when the system has stopped and its last particle died.
  Event<>& stopped() { return stopped_; }

  // The material drawn when `material` is null: a soft round dot, alpha
  // blended or additive. Shared by every system.
  static const std::shared_ptr<Material>& DefaultMaterial(bool additive);

  // Steps the simulation (Update calls it with the frame's game time).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Collect(DrawCollector& out, const Camera& camera) override;

 private:
  struct Particle {
    glm::vec3 position, velocity;
    float age, lifetime, size, rotation, angularVelocity;
    gfx::Color color;
  };
  void EnsurePool();
  void Spawn();
  float Rand01();

  std::vector<Particle> particles_;  // fixed capacity: maxParticles
  int count_ = 0;
  bool playing_ = false, emitting_ = false, stoppedPending_ = false;
  float time_ = 0.f, emitAccum_ = 0.f;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0;
  Event<> stopped_;
  std::vector<Vertex> verts_;
  std::vector<uint32_t> indices_;
};

}  // namespace eng
