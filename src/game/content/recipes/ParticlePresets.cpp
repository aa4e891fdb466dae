/*
 * Builds the game's particle effects entirely from code: numeric settings chosen by preset, and a
 * material whose sprite is painted into an image at run time. ApplyPreset is the usual way in. It
 * takes the settings from one switch and the material from another, then stores both on the
 * particle system. The two switches must agree on blending: a preset that sets the additive flag
 * in its settings also gets an additive material. Nothing is cached here, so each sprite is
 * painted again whenever its material is requested.
 */
#include "game/content/recipes/ParticlePresets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx2d/Painter.h"
#include "engine/render/Shader.h"

namespace game::content {
namespace {

namespace gfx = eng::gfx;

constexpr float kPi = std::numbers::pi_v<float>;

// ---- Sprites drawn in code ----

std::shared_ptr<gfx::Image> Flash() {
  auto img = std::make_shared<gfx::Image>(64, 64);
  gfx::Painter p(*img);
  // A white glow that fades from 0.9 alpha at the centre to nothing at radius 30, leaving the
  // colour to the preset's start colours.
  p.FillCircle({32, 32}, 30, gfx::Paint::Radial({32, 32}, 30, gfx::Color(1, 1, 1, 0.9f), gfx::Color(1, 1, 1, 0)));
  glm::vec2 star[16];
  for (int i = 0; i < 16; ++i) {
    // Sixteen vertices 22.5 degrees apart alternate between radius 31 and 9, which gives an
    // eight-pointed star. Vertex 0 lands at (32, 1), the top tip, and vertex 4 at (63, 32), the
    // right one, so the star just fits the 64-pixel image.
    const float a = i * kPi / 8, r = i % 2 ? 9.f : 31.f;
    star[i] = {32 + r * std::sin(a), 32 - r * std::cos(a)};
  }
  p.FillPolygon(star, gfx::Color(1, 1, 1, 0.85f));
  return img;
}

std::shared_ptr<gfx::Image> Coin() {
  auto img = std::make_shared<gfx::Image>(64, 64);
  gfx::Painter p(*img);
  p.FillCircle({32, 32}, 30, gfx::Hex(0xC88A00));
  p.FillCircle({32, 32}, 25, gfx::Paint::Linear({20, 10}, gfx::Hex(0xFFE066), {44, 54}, gfx::Hex(0xF2A900)));
  // The bar is 8 wide from x 28 and 32 high from y 16, so it is centred on (32, 32) like the
  // discs.
  p.FillRoundRect({28, 16, 8, 32}, 3, gfx::Hex(0xC88A00));
  return img;
}

std::shared_ptr<gfx::Image> HappyFace() {
  auto img = std::make_shared<gfx::Image>(128, 128);
  gfx::Painter p(*img);
  p.FillCircle({64, 64}, 60, gfx::Paint::Radial({54, 50}, 70, gfx::Hex(0xFFE36E), gfx::Hex(0xF5A623)));
  p.StrokeCircle({64, 64}, 60, 3, gfx::Hex(0xC77800));
  p.FillEllipse({45, 52}, {7, 11}, gfx::Hex(0x4A2C0A));
  p.FillEllipse({83, 52}, {7, 11}, gfx::Hex(0x4A2C0A));
  p.Arc({64, 68}, 30, 7, 115, 130, gfx::Hex(0x4A2C0A), true);
  return img;
}

// A soft ball lit from the upper left: the sphere's normal shades it, the
// rim fades out. `gloss` adds a wet highlight (blood drops).
std::shared_ptr<gfx::Image> ShadedBall(float softness, float gloss) {
  constexpr int n = 64;
  auto img = std::make_shared<gfx::Image>(n, n);
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.6f, 0.65f));
  gfx::Rgba8* px = img->data();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples at pixel centres and maps them to -1..1, with v flipped so that up is positive
      // although rows run downwards. Column 0 gives u = -0.984 and column 63 gives 0.984, so the
      // ball is symmetric.
      const float u = (x + 0.5f) / n * 2.f - 1.f, v = 1.f - (y + 0.5f) / n * 2.f;
      const float r2 = u * u + v * v;
      // Outside the unit disc there is no sphere surface, and the square root below would get a
      // negative number. These pixels are transparent white rather than black, so texture
      // filtering at the rim does not blend in a dark fringe.
      if (r2 >= 1.f) {
        px[y * n + x] = gfx::ToRgba8(gfx::Color(1.f, 1.f, 1.f, 0.f));
        continue;
      }
      const glm::vec3 normal(u, v, std::sqrt(1.f - r2));
      const float diffuse = std::max(glm::dot(normal, light), 0.f);
      // The side facing away from the light keeps 0.45 brightness, and a surface facing it
      // straight on reaches 1.0.
      float shade = 0.45f + 0.55f * diffuse;
      // The high power confines the highlight to a small spot: with gloss 0.6, a diffuse of 1 adds
      // 0.6 but 0.9 adds only about 0.05. The sum can pass 1, hence the clamp further down.
      if (gloss > 0.f) shade += gloss * std::pow(diffuse, 24.f);
      const float r = std::sqrt(r2);
      // Softness is the share of the radius over which the rim fades, floored so that zero cannot
      // divide by zero. With 0.25 the ball is opaque up to r = 0.75; at r = 0.9 edge is 0.4 and
      // the smoothstep below makes alpha about 0.35.
      const float edge = std::clamp((1.f - r) / std::max(softness, 1e-3f), 0.f, 1.f);
      const float alpha = edge * edge * (3.f - 2.f * edge);
      shade = std::min(shade, 1.f);
      px[y * n + x] = gfx::ToRgba8(gfx::Color(shade, shade, shade, alpha));
    }
  return img;
}

std::shared_ptr<eng::Material> SpriteMaterial(const char* shader, std::shared_ptr<gfx::Image> img, const char* name) {
  auto m = std::make_shared<eng::Material>(shader);
  m->name = name;
  m->SetMainTexture(std::move(img));
  return m;
}

}  // namespace

eng::ParticleSettings MakeParticleSettings(ParticlePreset preset) {
  eng::ParticleSettings s;
  // Burst presets must not also emit continuously, so the rate starts at zero and the looping
  // presets set their own. Fields a case leaves alone keep the engine's defaults.
  s.rateOverTime = 0.f;
  switch (preset) {
    case ParticlePreset::Blood:
      // Drops thrown out of the wound along the surface normal (+Y of the
      // effect), falling and shrinking within half a second; sized for a
      // giant seen from 30-100 m (a drop is a few pixels at the far end).
      s.duration = 0.1f;
      s.bursts = {{0.f, 18}};
      s.startLifetime = {0.3f, 0.6f};
      s.startSpeed = {3.f, 7.f};
      s.startSize = {0.35f, 0.9f};
      s.startRotation = {0.f, 360.f};
      s.startColorA = gfx::Hex(0x6E0505);
      s.startColorB = gfx::Hex(0xB3120F);
      s.endColor = {0.7f, 0.7f, 0.7f, 0.f};
      s.sizeAtEnd = 0.5f;
      s.gravity = 1.f;
      s.drag = 1.f;
      s.shape = eng::ParticleSettings::Shape::Hemisphere;
      s.shapeRadius = 0.2f;
      // The cap has to stay at or above the burst count, here 18, or part of the burst would be
      // lost.
      s.maxParticles = 20;
      break;
    case ParticlePreset::Dust:
      // A puff of plaster off the struck wall with darker chips in it: grows,
      // slows and thins out.
      s.duration = 0.1f;
      s.bursts = {{0.f, 18}};
      s.startLifetime = {0.4f, 0.75f};
      s.startSpeed = {1.5f, 4.f};
      s.startSize = {0.2f, 1.8f};
      s.startRotation = {0.f, 360.f};
      s.angularVelocity = {-40.f, 40.f};
      s.startColorA = {0.95f, 0.9f, 0.8f, 0.85f};
      s.startColorB = {0.35f, 0.3f, 0.25f, 0.95f};
      s.endColor = {1.f, 1.f, 1.f, 0.f};
      s.sizeAtEnd = 2.2f;
      s.drag = 3.f;
      s.gravity = -0.03f;
      s.shape = eng::ParticleSettings::Shape::Hemisphere;
      s.shapeRadius = 0.1f;
      s.maxParticles = 20;
      break;
    case ParticlePreset::Explosion:
      // A shell's fireball: several metres across on a giant's scale.
      s.duration = 1.f;
      s.bursts = {{0.f, 40}};
      s.startLifetime = {0.45f, 1.f};
      s.startSpeed = {6.f, 16.f};
      s.startSize = {2.5f, 6.f};
      s.startRotation = {0.f, 360.f};
      s.startColorA = gfx::Hex(0xFFB300);
      s.startColorB = gfx::Hex(0xFF5A1F);
      s.endColor = {0.5f, 0.2f, 0.1f, 0.f};
      s.sizeAtEnd = 1.8f;
      s.drag = 2.f;
      s.shapeRadius = 0.5f;
      s.maxParticles = 50;
      s.additive = true;
      break;
    case ParticlePreset::MuzzleFlash:
      s.duration = 0.1f;
      s.bursts = {{0.f, 6}};
      s.startLifetime = {0.05f, 0.1f};
      s.startSpeed = {0.5f, 2.f};
      s.startSize = {0.3f, 0.6f};
      s.startRotation = {0.f, 360.f};
      s.startColorA = gfx::Hex(0xFFF6C0);
      s.startColorB = gfx::Hex(0xFFC933);
      s.shape = eng::ParticleSettings::Shape::Cone;
      s.coneAngle = 15.f;
      s.shapeRadius = 0.02f;
      s.maxParticles = 8;
      // Particles move with the emitter, so the flash stays on a moving muzzle.
      s.worldSpace = false;
      s.additive = true;
      // The flash waits for an explicit play instead of firing when its object appears.
      s.playOnAwake = false;
      break;
    case ParticlePreset::Emoji:
      s.duration = 3.f;
      s.bursts = {{0.f, 1}};
      // Lifetime equals the duration and the speed is zero, so the single sprite stays in place
      // for the full three seconds.
      s.startLifetime = {3.f, 3.f};
      s.startSpeed = {0.f, 0.f};
      s.startSize = {1.5f, 1.5f};
      s.endColor = gfx::Color(1.f);
      s.shape = eng::ParticleSettings::Shape::Point;
      s.maxParticles = 1;
      s.worldSpace = false;
      break;
    case ParticlePreset::Coins:
      s.duration = 1.5f;
      s.bursts = {{0.f, 12}};
      s.startLifetime = {1.f, 1.5f};
      s.startSpeed = {3.f, 6.f};
      s.startSize = {0.35f, 0.5f};
      s.endColor = {1.f, 1.f, 1.f, 0.4f};
      s.gravity = 1.5f;
      s.shape = eng::ParticleSettings::Shape::Hemisphere;
      s.shapeRadius = 0.3f;
      s.maxParticles = 16;
      break;
    case ParticlePreset::Flames:
      s.looping = true;
      s.rateOverTime = 30.f;
      s.startLifetime = {0.5f, 0.9f};
      s.startSpeed = {0.3f, 0.8f};
      s.startSize = {0.5f, 0.9f};
      s.startColorA = gfx::Hex(0xFFD54F);
      s.startColorB = gfx::Hex(0xFF7043);
      s.endColor = {1.f, 0.3f, 0.1f, 0.f};
      s.sizeAtEnd = 0.3f;
      // Negative gravity makes the flames rise.
      s.gravity = -0.25f;
      s.shapeRadius = 0.3f;
      // At 30 a second living at most 0.9 s, about 27 flames exist at once, so the cap of 40 does
      // not interrupt the stream.
      s.maxParticles = 40;
      s.additive = true;
      break;
    case ParticlePreset::Smoke:
      s.looping = true;
      s.rateOverTime = 8.f;
      s.startLifetime = {1.5f, 2.5f};
      s.startSpeed = {0.2f, 0.6f};
      s.startSize = {0.8f, 1.2f};
      s.startColorA = {0.35f, 0.35f, 0.35f, 0.5f};
      s.startColorB = {0.55f, 0.55f, 0.55f, 0.5f};
      s.endColor = {1.f, 1.f, 1.f, 0.f};
      s.sizeAtEnd = 2.5f;
      s.gravity = -0.1f;
      // 8 a second for up to 2.5 s keeps about 20 puffs alive, below the cap.
      s.maxParticles = 30;
      break;
  }
  return s;
}

std::shared_ptr<eng::Material> MakeParticleMaterial(ParticlePreset preset) {
  switch (preset) {
    case ParticlePreset::MuzzleFlash: return SpriteMaterial(eng::shaders::ParticlesAdditive, Flash(), "Muzzle Flash");
    case ParticlePreset::Coins: return SpriteMaterial(eng::shaders::ParticlesAlpha, Coin(), "Coin");
    case ParticlePreset::Emoji:
      // Each emoji gets its own material: the game swaps its _MainTex.
      return SpriteMaterial(eng::shaders::ParticlesAlpha, HappyFace(), "Emoji");
    case ParticlePreset::Explosion:
    case ParticlePreset::Flames: return eng::ParticleSystem::DefaultMaterial(true);
    case ParticlePreset::Blood:
      return SpriteMaterial(eng::shaders::ParticlesAlpha, ShadedBall(0.25f, 0.6f), "Blood Drop");
    case ParticlePreset::Dust: return SpriteMaterial(eng::shaders::ParticlesAlpha, ShadedBall(0.9f, 0.f), "Dust Puff");
    case ParticlePreset::Smoke: return eng::ParticleSystem::DefaultMaterial(false);
  }
  // Reached only by a value outside the enumerators; it gets the plain blended material.
  return eng::ParticleSystem::DefaultMaterial(false);
}

void ApplyPreset(eng::ParticleSystem& ps, ParticlePreset preset) {
  // Replaces the settings as a whole, so adjustments to a single system must come after this call.
  ps.settings = MakeParticleSettings(preset);
  ps.material = MakeParticleMaterial(preset);
}

}  // namespace game::content
