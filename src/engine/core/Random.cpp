/*
 * Produces the pseudo-random sequence and shapes it into floats, integer ranges and points. Every
 * draw goes through NextU32 and advances the four state words, so the same seed and the same calls
 * in the same order repeat the results.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would yield zeros forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below.
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// Keeps 24 bits, which a float holds exactly; the largest, 16777215, divides to exactly 1.
float Rng::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

int Rng::Range(int minInclusive, int maxExclusive) {
  // An empty range uses no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the difference can exceed an int. For Range(0, 10), a draw of 0x80000000
  // gives 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the bias below 2^-32 for spans the game uses.
  uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Rng::Range(float min, float max) { return min + (max - min) * Value(); }

// Redraws until a point of the cube falls inside the sphere, so the number of draws varies.
glm::vec3 Rng::InsideUnitSphere() {
  for (;;) {
    // One draw per statement: as constructor arguments their order would be
    // the compiler's (x86-64 and ARM64 builds drew different points).
    const float z = Range(-1.f, 1.f);
    const float y = Range(-1.f, 1.f);
    const glm::vec3 p(Range(-1.f, 1.f), y, z);
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

glm::vec2 Rng::InsideUnitCircle() {
  for (;;) {
    const float y = Range(-1.f, 1.f);  // drawn first, as above
    const glm::vec2 p(Range(-1.f, 1.f), y);
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

glm::vec3 Rng::OnUnitSphere() {
  for (;;) {
    glm::vec3 p = InsideUnitSphere();
    float l = glm::length(p);
    // Rejects points too near the centre to normalize well.
    if (l > 1e-4f) return p / l;
  }
}

Rng& Random::Instance() {
  static Rng rng;
  return rng;
}

}  // namespace eng
