/*
 * Builds sound clips either from finished samples or from a recipe that runs when the samples are
 * first read. Both paths hold the samples to whole frames and finite values, but bad input fails
 * Create with null, while a recipe's bad output leaves an empty clip. Rms and Peak read through
 * samples(), so they too can set off the recipe.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

AudioClipPtr AudioClip::Create(std::string name, int channels, std::vector<float> samples) {
  if (channels != 1 && channels != 2) {
    Log::Error(Str("audio clip '", name, "': ", channels, " channels (1 or 2 supported)"));
    return nullptr;
  }
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    Log::Error(Str("audio clip '", name, "': ", samples.size(), " samples are not whole stereo frames"));
    return nullptr;
  }
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0.f;
  return AudioClipPtr(new AudioClip(std::move(name), channels, std::move(samples)));
}

AudioClipPtr AudioClip::CreateLazy(std::string name, int channels, std::function<std::vector<float>()> make) {
  if (channels != 1 && channels != 2) {
    Log::Error(Str("audio clip '", name, "': ", channels, " channels (1 or 2 supported)"));
    return nullptr;
  }
  if (!make) return Create(std::move(name), channels, {});
  // Filled in through a non-const pointer, because lazy_ can't be set once the clip is behind
  // AudioClipPtr.
  auto* clip = new AudioClip(std::move(name), channels, {});
  clip->make_ = std::move(make);
  clip->lazy_ = true;
  return AudioClipPtr(clip);
}

void AudioClip::Make() const {
  // If the recipe throws, call_once stays unspent and make_ is still set, so the next reader tries
  // again.
  std::vector<float> samples = make_();
  make_ = nullptr;  // drops what the recipe captured
  if (samples.size() % static_cast<size_t>(channels_) != 0) {
    Log::Error(Str("audio clip '", name_, "': ", samples.size(), " samples are not whole stereo frames"));
    samples.clear();
  }
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0.f;
  samples_ = std::move(samples);
  // Pairs with the acquire load in ready(): a thread that sees true also sees the finished
  // samples_.
  done_.store(true, std::memory_order_release);
}

float AudioClip::Rms() const {
  const std::vector<float>& all = samples();
  if (all.empty()) return 0.f;
  double sum = 0;
  for (float s : all) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(all.size())));
}

float AudioClip::Peak() const {
  const std::vector<float>& all = samples();
  float p = 0.f;
  for (float s : all) p = std::max(p, std::fabs(s));
  return p;
}

}  // namespace eng
