#pragma once
// Building blocks for sounds made in code: noise, oscillators, filters,
// envelopes, buffers that notes are added into, and a shared cache of
// finished clips. The game writes its recipes with these; the engine knows
// no sound of its own.
//
// Everything here is deterministic: the same calls on the same seed give the
// same samples on every run. The small blocks are defined in this header so
// a recipe's per-sample lambdas inline them (music renders millions of
// samples).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng::synth {

inline constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
inline constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// xorshift32: small, fast and the same everywhere.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {
    if (!s_) s_ = 1;
  }
  float operator()() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) * (2.f / 4294967296.f) - 1.f;
  }
  float Uniform(float lo, float hi) { return lo + ((*this)() * 0.5f + 0.5f) * (hi - lo); }

 private:
  uint32_t s_;
};

// One-pole low-pass; High is the input minus the low-passed part.
class OnePole {
 public:
  explicit OnePole(float cutoff = 1000.f) { SetCutoff(cutoff); }
  void SetCutoff(float hz) { a_ = 1.f - std::exp(-kTwoPi * std::clamp(hz, 1.f, kRate * 0.45f) / kRate); }
  float Low(float x) { return z_ += a_ * (x - z_); }
  float High(float x) { return x - Low(x); }

 private:
  float a_ = 0.f, z_ = 0.f;
};

// State-variable filter (trapezoidal), for band-passes that sweep.
class Svf {
 public:
  float Band(float x, float hz, float q) {
    Step(x, hz, q);
    return band_;
  }
  float Low(float x, float hz, float q) {
    Step(x, hz, q);
    return low_;
  }

 private:
  void Step(float x, float hz, float q) {
    if (hz != hz_) {  // most band-passes hold still; tan is the cost
      hz_ = hz;
      g_ = std::tan(std::numbers::pi_v<float> * std::clamp(hz, 10.f, kRate * 0.45f) / kRate);
    }
    const float g = g_;
    const float k = 1.f / std::max(q, 0.1f);
    const float a1 = 1.f / (1.f + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const float v3 = x - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    band_ = v1;
    low_ = v2;
  }
  float ic1_ = 0.f, ic2_ = 0.f, band_ = 0.f, low_ = 0.f, hz_ = -1.f, g_ = 0.f;
};

// sin(2 pi phase) for phase 0..1 from a table: the music renders millions
// of sine samples and std::sin dominated its cost.
inline constexpr int kSineSize = 4096;
extern const std::vector<float> kSineTable;  // kSineSize + 1 entries

inline float TableSine(float phase) {
  const float x = phase * kSineSize;
  const int i = std::min(static_cast<int>(x), kSineSize - 1);
  const float f = x - static_cast<float>(i);
  const float* t = kSineTable.data() + i;
  return t[0] + (t[1] - t[0]) * f;
}

class Osc {
 public:
  // Advances by `hz` and returns the phase 0..1 before the step.
  float Step(float hz) {
    const float p = phase_;
    phase_ += hz * (1.f / kRate);
    if (phase_ >= 1.f) phase_ -= std::floor(phase_);
    return p;
  }
  float Sine(float hz) { return TableSine(Step(hz)); }
  float Saw(float hz) { return 2.f * Step(hz) - 1.f; }
  float Square(float hz) { return Step(hz) < 0.5f ? 1.f : -1.f; }
  float Triangle(float hz) { return 1.f - 4.f * std::fabs(Step(hz) - 0.5f); }

 private:
  float phase_ = 0.f;
};

// exp(-t / tau) for t >= 0, 0 before.
inline float Decay(float t, float tau) { return t < 0.f ? 0.f : std::exp(-t / tau); }

// exp(-t / tau) sample by sample with one multiply (music renders millions).
class Fall {
 public:
  explicit Fall(float tau) : k_(std::exp(-1.f / (tau * kRate))) {}
  float operator()() {
    const float v = v_;
    v_ *= k_;
    return v;
  }

 private:
  float k_, v_ = 1.f;
};

// A linear ramp 0..1 over `seconds`.
inline float Attack(float t, float seconds) { return std::clamp(t / seconds, 0.f, 1.f); }
// The frequency of a note `semitonesFromA4` above (or below) A4 = 440 Hz.
inline float Note(float semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); }

// Mono buffer of `seconds`, filled by fn(t) for each sample. Templates, so
// a recipe's lambda inlines into the loop (no call per sample).
template <class Fn>
std::vector<float> Mono(float seconds, Fn&& fn) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = fn(static_cast<float>(i) / kRate);
  return out;
}

// Adds fn(dt) into `buf` (1 or 2 interleaved channels) from `start` for
// `length` seconds, panned by `pan` (-1 left .. 1 right) in stereo; with
// `wrap`, what runs past the end continues at the start (seamless loops).
template <class Fn>
void Add(std::vector<float>& buf, int channels, float start, float length, float pan, bool wrap, Fn&& fn) {
  const long frames = static_cast<long>(buf.size()) / channels;
  const long s0 = static_cast<long>(start * kRate);
  const long n = static_cast<long>(length * kRate);
  const float gl = channels == 2 ? std::sqrt(0.5f * (1.f - pan)) : 1.f;
  const float gr = channels == 2 ? std::sqrt(0.5f * (1.f + pan)) : 0.f;
  float* out = buf.data();
  for (long i = 0; i < n; ++i) {
    long f = s0 + i;
    if (f >= frames) {
      if (!wrap) break;
      f %= frames;
    }
    const float v = fn(static_cast<float>(i) / kRate);
    if (channels == 1) {
      out[f] += v;
    } else {
      out[f * 2] += v * gl;
      out[f * 2 + 1] += v * gr;
    }
  }
}

// A bell-like tone (fundamental with two soft partials) into `buf`.
void Bell(std::vector<float>& buf, int channels, float at, float hz, float amp, float tau, float pan = 0.f,
          bool wrap = false);

// The clip of `buf`, scaled so its loudest sample is `peak`.
AudioClipPtr Finish(const char* name, int channels, std::vector<float> buf, float peak = 0.9f);

// The clip for (id, seed) from a process-wide cache, made by `make` on first
// use and shared after that (clips never change). Thread-safe; `make` runs
// outside the lock, so two threads asking at once both work and one result
// is kept. A null result is not cached. Ids are the caller's (the game's
// sound enum); one cache serves one set of ids.
AudioClipPtr Cached(int id, uint32_t seed, const std::function<AudioClipPtr()>& make);

}  // namespace eng::synth
