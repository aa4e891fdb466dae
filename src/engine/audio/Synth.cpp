/*
 * Holds the shared sine table and the steps from notes to a clip: Bell adds into a buffer, Finish
 * scales it, and Cached keeps the result.
 */
#include "engine/audio/Synth.h"

#include <map>
#include <mutex>
#include <utility>

namespace eng::synth {

// The extra entry is for TableSine's t[1]: phase 1 gives index 4095 and reads entry 4096.
const std::vector<float> kSineTable = [] {
  std::vector<float> t(kSineSize + 1);
  for (int i = 0; i <= kSineSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kSineSize);
  return t;
}();

void Bell(std::vector<float>& buf, int channels, float at, float hz, float amp, float tau, float pan, bool wrap) {
  Osc a, b, c;
  Fall fall(tau);
  // Five time constants bring the decay to about 0.7% before the cut. The captured oscillators and
  // fall advance on each call, so they rely on Add calling once per sample, in order.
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
  // emplace leaves an existing entry alone, so a thread that lost the race returns the winner's
  // clip.
  return made.emplace(key, std::move(clip)).first->second;
}

}  // namespace eng::synth
