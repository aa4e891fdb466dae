#pragma once
// One seedable generator for the whole game (xoshiro128**: small, fast and the
// same sequence on every platform, unlike the standard distributions).
#include <cstdint>
#include <glm/glm.hpp>

namespace eng {

class Rng {
 public:
  explicit Rng(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // [0, 1] inclusive, as the engine's float range.
  float Value();
  // Integers: [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Floats: [min, max] inclusive.
  float Range(float min, float max);
  glm::vec3 InsideUnitSphere();
  glm::vec2 InsideUnitCircle();
  glm::vec3 OnUnitSphere();

 private:
  uint32_t s_[4];
};

// The game's shared generator; tests reseed it or swap in their own.
class Random {
 public:
  static Rng& Instance();
  static void InitState(uint64_t seed) { Instance().Seed(seed); }
  static float value() { return Instance().Value(); }
  static int Range(int minInclusive, int maxExclusive) { return Instance().Range(minInclusive, maxExclusive); }
  static float Range(float min, float max) { return Instance().Range(min, max); }
  static glm::vec3 insideUnitSphere() { return Instance().InsideUnitSphere(); }
  static glm::vec2 insideUnitCircle() { return Instance().InsideUnitCircle(); }
  static glm::vec3 onUnitSphere() { return Instance().OnUnitSphere(); }
};

}  // namespace eng
