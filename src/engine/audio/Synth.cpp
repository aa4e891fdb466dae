#include "engine/audio/Synth.h"

#include <map>
#include <mutex>
#include <utility>

namespace eng::synth {

const std::vector<float> kSineTable = [] {
  std::vector<float> t(kSineSize + 1);
  for (int i = 0; i <= kSineSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kSineSize);
  return t;
}();

std::vector<float> Mono(float seconds, const std::function<float(float)>& fn) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = fn(static_cast<float>(i) / kRate);
  return out;
}

void Add(std::vector<float>& buf, int channels, float start, float length, float pan, bool wrap,
         const std::function<float(float)>& fn) {
  const long frames = static_cast<long>(buf.size()) / channels;
  const long s0 = static_cast<long>(start * kRate);
  const long n = static_cast<long>(length * kRate);
  const float gl = channels == 2 ? std::sqrt(0.5f * (1.f - pan)) : 1.f;
  const float gr = channels == 2 ? std::sqrt(0.5f * (1.f + pan)) : 0.f;
  for (long i = 0; i < n; ++i) {
    long f = s0 + i;
    if (f >= frames) {
      if (!wrap) break;
      f %= frames;
    }
    const float v = fn(static_cast<float>(i) / kRate);
    if (channels == 1) {
      buf[static_cast<size_t>(f)] += v;
    } else {
      buf[static_cast<size_t>(f) * 2] += v * gl;
      buf[static_cast<size_t>(f) * 2 + 1] += v * gr;
    }
  }
}

void Bell(std::vector<float>& buf, int channels, float at, float hz, float amp, float tau, float pan, bool wrap) {
  Osc a, b, c;
  Fall fall(tau);
  Add(buf, channels, at, tau * 5.f, pan, wrap, [=](float dt) mutable {
    return amp * Attack(dt, 0.003f) * fall() * (a.Sine(hz) + 0.3f * b.Sine(2.f * hz) + 0.15f * c.Sine(3.f * hz));
  });
}

AudioClipPtr Finish(const char* name, int channels, std::vector<float> buf, float peak) {
  float p = 0.f;
  for (float s : buf) p = std::max(p, std::fabs(s));
  if (p > 0.f)
    for (float& s : buf) s *= peak / p;
  return AudioClip::Create(name, channels, std::move(buf));
}

AudioClipPtr Cached(int id, uint32_t seed, const std::function<AudioClipPtr()>& make) {
  static std::mutex mu;
  static std::map<std::pair<int, uint32_t>, AudioClipPtr> made;
  const std::pair<int, uint32_t> key(id, seed);
  {
    std::lock_guard lock(mu);
    if (auto it = made.find(key); it != made.end()) return it->second;
  }
  AudioClipPtr clip = make();
  if (!clip) return nullptr;
  std::lock_guard lock(mu);
  return made.emplace(key, std::move(clip)).first->second;
}

}  // namespace eng::synth
