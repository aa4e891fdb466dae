/*
 * Simulates a pool of billboard particles on the CPU and hands them to the draw collector as one
 * dynamic batch of camera-facing quads. Play starts the clock, Simulate ages and moves particles
 * and then emits new ones through Emit and Spawn, and Collect turns the survivors into vertices.
 * Live particles fill the first `count_` slots of the pool, and every stage relies on that
 * packing. Stopping is deferred: the stopped event is raised from Simulate once no particle is
 * left.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx2d/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Shader.h"

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Steps a shared generator so that systems seeded one after another differ. The low bit is forced
// on because the xorshift in Rand01 would stay at zero forever from a zero state, and zero also
// marks an unseeded system.
uint32_t NextSeed() {
  static uint32_t seed = 0x9E3779B9u;
  seed = seed * 1664525u + 1013904223u;
  return seed | 1u;
}

float Between(glm::vec2 range, float t) { return range.x + (range.y - range.x) * t; }

// ---- Sprites drawn in code ----

std::shared_ptr<gfx::Image> SoftDot() {
  auto img = std::make_shared<gfx::Image>(64, 64);
  gfx::Painter(*img).FillCircle({32, 32}, 31,
                                gfx::Paint::Radial({32, 32}, 31, gfx::Color(1, 1, 1, 1), gfx::Color(1, 1, 1, 0)));
  return img;
}

std::shared_ptr<Material> SpriteMaterial(const char* shader, std::shared_ptr<gfx::Image> img, const char* name) {
  auto m = std::make_shared<Material>(shader);
  m->name = name;
  m->SetMainTexture(std::move(img));
  return m;
}

}  // namespace

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial(bool additive) {
  static const std::shared_ptr<Material> alpha = SpriteMaterial(shaders::ParticlesAlpha, SoftDot(), "Particle");
  static const std::shared_ptr<Material> add =
      SpriteMaterial(shaders::ParticlesAdditive, SoftDot(), "Particle Additive");
  return additive ? add : alpha;
}

// Copies only the configuration; particles, clock and random state start fresh, so a copy doesn't
// replay its source.
ParticleSystem::ParticleSystem(const ParticleSystem& o) : Drawable(o), settings(o.settings), material(o.material) {}

// Xorshift step. Keeping 24 bits makes the division exact in a float, so the result is at least 0
// and stays below 1.
float ParticleSystem::Rand01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Sizes the buffers to `maxParticles`, doing work only when that changed. Indices never depend on
// particle data, so they are written once here: particle 2 owns vertices 8 to 11 and gets 8, 9,
// 10, 8, 10, 11.
void ParticleSystem::EnsurePool() {
  const auto cap = static_cast<size_t>(std::max(1, settings.maxParticles));
  if (particles_.size() == cap) return;
  particles_.resize(cap);
  count_ = std::min(count_, static_cast<int>(cap));
  verts_.reserve(cap * 4);
  indices_.resize(cap * 6);
  for (uint32_t i = 0; i < cap; ++i) {
    const uint32_t b = i * 4;
    const uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(q, q + 6, indices_.begin() + i * 6);
  }
}

void ParticleSystem::Awake() {
  if (!rng_) rng_ = NextSeed();
  EnsurePool();
}

void ParticleSystem::OnEnable() {
  Drawable::OnEnable();
  if (settings.playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
  if (!rng_) rng_ = NextSeed();
  EnsurePool();
  playing_ = true;
  emitting_ = true;
  stoppedPending_ = false;
  // A negative clock is the start delay; Simulate emits nothing until it reaches zero. Particles
  // still alive from an earlier run are kept.
  time_ = -settings.startDelay;
  emitAccum_ = 0.f;
  nextBurst_ = 0;
}

// Without `clear`, live particles play out before the stopped event; with it, the event comes in
// the next Simulate.
void ParticleSystem::Stop(bool clear) {
  if (clear) count_ = 0;
  if (playing_ || count_ > 0) stoppedPending_ = true;
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int n) {
  EnsurePool();
  for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  // A full pool drops the new particle rather than replacing an old one.
  if (count_ >= static_cast<int>(particles_.size())) return;
  const ParticleSettings& s = settings;
  glm::vec3 dir(0, 0, 1), pos(0.f);
  switch (s.shape) {
    case ParticleSettings::Shape::Point:
    case ParticleSettings::Shape::Sphere:
    case ParticleSettings::Shape::Hemisphere: {
      // A uniform height with a uniform angle spreads directions evenly over the sphere. The cube
      // root below does the same for volume: half the radius should hold only an eighth of the
      // particles.
      const float z = Rand01() * 2.f - 1.f, a = Rand01() * 2.f * kPi, r = std::sqrt(1.f - z * z);
      dir = {r * std::cos(a), z, r * std::sin(a)};
      if (s.shape == ParticleSettings::Shape::Hemisphere) dir.y = std::abs(dir.y);
      if (s.shape != ParticleSettings::Shape::Point) pos = dir * (s.shapeRadius * std::cbrt(Rand01()));
      break;
    }
    case ParticleSettings::Shape::Cone: {
      const float half = glm::radians(std::clamp(s.coneAngle, 0.f, 89.f));
      const float a = Rand01() * 2.f * kPi, t = std::sqrt(Rand01());
      // The same `t` sets tilt and start offset, so particles at the rim lean out by the full half
      // angle and those at the centre go straight along +Z.
      const float off = std::tan(half) * t;
      dir = glm::normalize(glm::vec3(off * std::cos(a), off * std::sin(a), 1.f));
      pos = glm::vec3(std::cos(a), std::sin(a), 0.f) * (s.shapeRadius * t);
      break;
    }
  }
  Particle& p = particles_[static_cast<size_t>(count_++)];
  const float speed = Between(s.startSpeed, Rand01());
  // World-space particles are converted once at birth and don't follow the emitter afterwards;
  // local ones go through its matrix in Collect.
  if (s.worldSpace) {
    const Transform& t = *transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.age = 0.f;
  // The floor keeps the age / lifetime division in Collect away from zero.
  p.lifetime = std::max(0.01f, Between(s.startLifetime, Rand01()));
  p.size = Between(s.startSize, Rand01());
  p.rotation = Between(s.startRotation, Rand01());
  p.angularVelocity = Between(s.angularVelocity, Rand01());
  p.color = glm::mix(s.startColorA, s.startColorB, Rand01());
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  const ParticleSettings& s = settings;
  // Age and move the live particles; dead ones are swapped out.
  const glm::vec3 g(0.f, -9.81f * s.gravity, 0.f);
  // Clamped so that strong drag or a long step halts a particle instead of reversing it.
  const float keep = std::clamp(1.f - s.drag * dt, 0.f, 1.f);
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap, and `i` stays put so that it is aged in this step
      // too. Order is not preserved.
      p = particles_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    ++i;
  }
  if (playing_ && emitting_) {
    const float before = time_;
    time_ += dt;
    if (time_ >= 0.f) {
      // Time spent in the delay earns nothing: going from -0.02 to 0.03 at rate 50 adds 1.5, which
      // spawns one particle and carries 0.5 over.
      const float from = std::max(before, 0.f);
      emitAccum_ += s.rateOverTime * (time_ - from);
      // Bursts must be sorted by time, as the loop stops at the first one not yet due.
      while (nextBurst_ < s.bursts.size() && s.bursts[nextBurst_].time <= time_) {
        Emit(s.bursts[nextBurst_].count);
        ++nextBurst_;
      }
      const int n = static_cast<int>(emitAccum_);
      emitAccum_ -= static_cast<float>(n);
      Emit(n);
      if (time_ >= s.duration) {
        if (s.looping) {
          // Keeps the overshoot, so 5.02 in a 5 second loop resumes at 0.02. The start delay isn't
          // repeated.
          time_ = std::fmod(time_, std::max(s.duration, 1e-3f));
          nextBurst_ = 0;
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // A finished non-looping system stops once its particles are gone.
  if (playing_ && !emitting_ && count_ == 0) {
    playing_ = false;
    stoppedPending_ = true;
  }
  if (stoppedPending_ && count_ == 0) {
    // Reset before the callbacks, so that a Stop made inside one can request its own event.
    stoppedPending_ = false;
    stopped_.Invoke();
    if (s.sendStoppedMessage && gameObject()) gameObject()->SendMessage("OnParticleSystemStopped");
  }
}

void ParticleSystem::Collect(DrawCollector& out, const Camera& camera) {
  // Also protects the division by `count_` at the end.
  if (count_ == 0) return;
  if (!(out.cullingMask() & (1u << gameObject()->layer()))) return;
  const Transform& ct = *camera.transform();
  const glm::vec3 right = ct.right(), up = ct.up();
  const glm::mat4& local = transform()->localToWorldMatrix();
  const ParticleSettings& s = settings;
  verts_.clear();
  glm::vec3 centre(0.f);
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<size_t>(i)];
    const float t = p.age / p.lifetime;
    // With size 2 and `sizeAtEnd` 0, the half extent falls from 1 at birth to 0.5 at mid-life.
    const float half = 0.5f * p.size * (1.f + (s.sizeAtEnd - 1.f) * t);
    const gfx::Rgba8 c = gfx::ToRgba8(p.color * glm::mix(gfx::Color(1.f), s.endColor, t));
    const glm::vec3 pos = s.worldSpace ? p.position : glm::vec3(local * glm::vec4(p.position, 1.f));
    centre += pos;
    const float a = glm::radians(p.rotation), cs = std::cos(a), sn = std::sin(a);
    // Rotates the camera's axes within the view plane. The object's scale moves local particles
    // but doesn't resize them.
    const glm::vec3 r = (right * cs + up * sn) * half, u = (up * cs - right * sn) * half;
    const glm::vec3 n = -ct.forward();
    verts_.push_back({pos - r + u, n, {0, 0}, c});
    verts_.push_back({pos + r + u, n, {1, 0}, c});
    verts_.push_back({pos + r - u, n, {1, 1}, c});
    verts_.push_back({pos - r - u, n, {0, 1}, c});
  }
  const Material& m = material ? *material : *DefaultMaterial(s.additive);
  // Only the index prefix for live particles is passed, matching the vertices just built.
  out.AddDynamic(verts_, std::span<const uint32_t>(indices_.data(), static_cast<size_t>(count_) * 6), m,
                 centre / static_cast<float>(count_));
}

}  // namespace eng
