/*
 * Sums the active voices into interleaved stereo, at most one kBlock of frames at a time, then
 * scales and limits the sum. Play claims a voice slot, MixBlock moves its position and clears
 * active when the clip runs out, and Collect later drops the clip. Public methods take mu_, which
 * is not recursive, so none may call another while holding it; Valid, MixBlock and Limit expect
 * the caller to hold it.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

// At least one voice slot always exists, so Play can always find one to take over. SetBus also
// derives release_, which would otherwise stay 0 and leave the limiter's gain down after its first
// peak.
Mixer::Mixer(int maxVoices, int maxSources)
    : voices_(static_cast<size_t>(std::max(1, maxVoices))),
      sources_(static_cast<size_t>(std::max(1, maxSources))),
      scratch_(static_cast<size_t>(kBlock) * kChannels) {
  SetBus(Bus{});
}

// ---------------------------------------------------------------- sources

int Mixer::AddSource() {
  std::lock_guard lock(mu_);
  for (size_t i = 0; i < sources_.size(); ++i)
    if (!sources_[i].used) {
      // A full reset, so the volume, pitch and pause of the slot's last user don't carry over.
      sources_[i] = Source{};
      sources_[i].used = true;
      return static_cast<int>(i);
    }
  return -1;
}

void Mixer::RemoveSource(int source) {
  std::lock_guard lock(mu_);
  if (source < 0 || source >= static_cast<int>(sources_.size())) return;
  // Source indices are reused, so a voice left active here would play on under whichever source
  // gets this slot next.
  for (Voice& v : voices_)
    if (v.active && v.source == source) v.active = false;
  sources_[static_cast<size_t>(source)].used = false;
}

void Mixer::SetSource(int source, float volume, bool mute, float pitch) {
  std::lock_guard lock(mu_);
  if (source < 0 || source >= static_cast<int>(sources_.size())) return;
  Source& s = sources_[static_cast<size_t>(source)];
  // The finite test comes first because clamp lets NaN through. A bad volume falls back to
  // silence, a bad pitch to 1.
  s.volume = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
  s.mute = mute;
  s.pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.f, 0.05f, 4.f);
}

void Mixer::SetSourcePaused(int source, bool paused) {
  std::lock_guard lock(mu_);
  if (source >= 0 && source < static_cast<int>(sources_.size())) sources_[static_cast<size_t>(source)].paused = paused;
}

void Mixer::StopSource(int source) {
  std::lock_guard lock(mu_);
  for (Voice& v : voices_)
    if (v.active && v.source == source) v.active = false;
}

bool Mixer::SourcePlaying(int source) const {
  std::lock_guard lock(mu_);
  if (source < 0 || source >= static_cast<int>(sources_.size()) || sources_[static_cast<size_t>(source)].paused)
    return false;
  for (const Voice& v : voices_)
    if (v.active && v.source == source) return true;
  return false;
}

// ---------------------------------------------------------------- voices

VoiceHandle Mixer::Play(int source, AudioClipPtr clip, float gain, bool loop, bool oneShot, double startSeconds) {
  // An empty clip would make the position's upper bound -1, below its lower bound, and a loop
  // would take fmod by zero.
  if (!clip || clip->frames() == 0) return {};
  std::lock_guard lock(mu_);
  if (source < 0 || source >= static_cast<int>(sources_.size()) || !sources_[static_cast<size_t>(source)].used)
    return {};
  // A free slot, else the oldest one-shot, else the oldest voice.
  int pick = -1;
  for (size_t i = 0; i < voices_.size() && pick < 0; ++i)
    if (!voices_[i].active) pick = static_cast<int>(i);
  // Pass 0 looks at one-shots only, pass 1 at every voice. With a loop of serial 3 and one-shots
  // of serials 4 and 5, pass 0 picks 4 although the loop is older.
  for (int pass = 0; pass < 2 && pick < 0; ++pass) {
    uint64_t oldest = UINT64_MAX;
    for (size_t i = 0; i < voices_.size(); ++i)
      if ((pass == 1 || voices_[i].oneShot) && voices_[i].serial < oldest) {
        oldest = voices_[i].serial;
        pick = static_cast<int>(i);
      }
  }
  Voice& v = voices_[static_cast<size_t>(pick)];
  // The old clip may be released here: this is the main thread.
  v.hold = std::move(clip);
  v.clip = v.hold.get();
  // Kept on a real frame: starting 2 s into a clip of 44100 frames gives 88200, clamped to 44099.
  v.position = std::clamp(startSeconds * kSampleRate, 0.0, static_cast<double>(v.clip->frames() - 1));
  v.gain = std::clamp(std::isfinite(gain) ? gain : 0.f, 0.f, 4.f);
  // Negative means no block mixed yet, so MixBlock starts at the target gain instead of gliding
  // from the slot's previous sound.
  v.lastGain = -1.f;
  v.source = source;
  v.loop = loop;
  v.oneShot = oneShot;
  v.active = true;
  v.serial = ++serial_;
  // Makes handles to the slot's earlier sound stale: {3, 7} stops matching once slot 3 reaches
  // generation 8.
  ++v.generation;
  return {pick, v.generation};
}

// A finished voice stays valid until its slot is reused, so callers that need a sounding voice
// test active as well.
bool Mixer::Valid(VoiceHandle v) const {
  return v.index >= 0 && v.index < static_cast<int>(voices_.size()) &&
         voices_[static_cast<size_t>(v.index)].generation == v.generation;
}

void Mixer::Stop(VoiceHandle v) {
  std::lock_guard lock(mu_);
  if (Valid(v)) voices_[static_cast<size_t>(v.index)].active = false;
}

void Mixer::SetLoop(VoiceHandle v, bool loop) {
  std::lock_guard lock(mu_);
  if (Valid(v)) voices_[static_cast<size_t>(v.index)].loop = loop;
}

bool Mixer::IsPlaying(VoiceHandle v) const {
  std::lock_guard lock(mu_);
  return Valid(v) && voices_[static_cast<size_t>(v.index)].active;
}

double Mixer::Time(VoiceHandle v) const {
  std::lock_guard lock(mu_);
  if (!Valid(v) || !voices_[static_cast<size_t>(v.index)].active) return 0;
  return voices_[static_cast<size_t>(v.index)].position / kSampleRate;
}

void Mixer::SetTime(VoiceHandle v, double seconds) {
  std::lock_guard lock(mu_);
  if (!Valid(v)) return;
  Voice& voice = voices_[static_cast<size_t>(v.index)];
  // The active test also protects the clip pointer, which Collect sets to null on finished voices.
  if (voice.active)
    voice.position = std::clamp(seconds * kSampleRate, 0.0, static_cast<double>(voice.clip->frames() - 1));
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mu_);
  return master_;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mu_);
  master_ = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
}

Mixer::Bus Mixer::bus() const {
  std::lock_guard lock(mu_);
  return bus_;
}

void Mixer::SetBus(const Bus& bus) {
  std::lock_guard lock(mu_);
  bus_.gain = std::isfinite(bus.gain) ? std::max(0.f, bus.gain) : 1.f;
  bus_.ceiling = std::isfinite(bus.ceiling) ? std::clamp(bus.ceiling, 0.01f, 1.f) : 0.95f;
  bus_.releaseSeconds = std::isfinite(bus.releaseSeconds) ? std::max(1e-3f, bus.releaseSeconds) : 0.2f;
  // At 0.2 s this is 1 / 8820, about 0.000113 of gain per frame. The 1e-3 floor above keeps the
  // divisor from being zero.
  release_ = 1.f / (bus_.releaseSeconds * static_cast<float>(kSampleRate));
}

float Mixer::limiterGain() const {
  std::lock_guard lock(mu_);
  return limit_;
}

void Mixer::Collect() {
  std::lock_guard lock(mu_);
  for (Voice& v : voices_)
    if (!v.active && v.hold) {
      v.hold.reset();
      v.clip = nullptr;
    }
}

int Mixer::activeVoices() const {
  std::lock_guard lock(mu_);
  int n = 0;
  for (const Voice& v : voices_) n += v.active;
  return n;
}

// ---------------------------------------------------------------- output

void Mixer::MixBlock(float* out, int frames, bool produce) {
  if (produce) std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const Source& s = sources_[static_cast<size_t>(v.source)];
    if (s.paused) continue;
    const AudioClip& clip = *v.clip;
    const int n = clip.frames();
    const int ch = clip.channels();
    const float* data = clip.data();
    const double step = s.pitch;
    const float target = s.mute ? 0.f : s.volume * v.gain * master_;
    // Volume changes glide over one block instead of clicking.
    const float from = v.lastGain < 0.f ? target : v.lastGain;
    // Frame i uses from + dg * i, so a glide from 0 to 1 over 512 frames ends at 511/512 and the
    // next block starts at the target.
    const float dg = (target - from) / static_cast<float>(frames);
    double pos = v.position;
    if (!produce) {
      // Skips the whole block in one step. From 900 in a clip of 1000 frames, 512 frames at pitch
      // 1 give 1412: a loop goes on at 412, anything else ends.
      pos += step * frames;
      if (pos >= n) {
        if (v.loop)
          pos = std::fmod(pos, static_cast<double>(n));
        else
          v.active = false;
      }
      v.position = pos;
      v.lastGain = target;
      continue;
    }
    int i = 0;
    for (; i < frames; ++i) {
      if (pos >= n) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        // fmod keeps the fraction and copes with a step longer than the clip, where subtracting n
        // once might not be enough.
        pos = std::fmod(pos, static_cast<double>(n));
      }
      {
        const int a = static_cast<int>(pos);
        int b = a + 1;
        // The last frame has no right neighbour: a loop blends into frame 0 for a smooth seam,
        // other voices repeat the frame rather than read past the data.
        if (b >= n) b = v.loop ? 0 : a;
        const float t = static_cast<float>(pos - a);
        const float g = from + dg * static_cast<float>(i);
        float l, r;
        if (ch == 1) {
          l = r = data[a] + (data[b] - data[a]) * t;
        } else {
          l = data[a * 2] + (data[b * 2] - data[a * 2]) * t;
          r = data[a * 2 + 1] + (data[b * 2 + 1] - data[a * 2 + 1]) * t;
        }
        out[i * 2] += l * g;
        out[i * 2 + 1] += r * g;
      }
      pos += step;
    }
    // May be at or past n here. The next block wraps or ends the voice, so one that finishes
    // exactly on a block's edge stays active until then.
    v.position = pos;
    v.lastGain = target;
  }
  if (produce) Limit(out, frames);
}

void Mixer::Limit(float* out, int frames) {
  const float ceiling = bus_.ceiling, gain = bus_.gain;
  float g = limit_;
  for (int i = 0; i < frames; ++i) {
    float& l = out[i * 2];
    float& r = out[i * 2 + 1];
    // Zeroed before the peak is taken: an infinite peak would drive g to 0, and infinity times 0
    // is NaN.
    l = std::isfinite(l) ? l * gain : 0.f;
    r = std::isfinite(r) ? r * gain : 0.f;
    // Stereo-linked: both channels take the louder one's gain.
    const float peak = std::max(std::abs(l), std::abs(r));
    // With a ceiling of 0.95, a peak of 1.9 sets g to 0.5, bringing that sample down to 0.95.
    if (peak * g > ceiling) g = ceiling / peak;
    l *= g;
    r *= g;
    g = std::min(1.f, g + release_);
  }
  // Carried into the next block, so the release runs on across block and Render boundaries.
  limit_ = g;
}

void Mixer::Render(float* out, int frames) {
  std::lock_guard lock(mu_);
  for (int done = 0; done < frames; done += kBlock)
    MixBlock(out + done * kChannels, std::min(kBlock, frames - done), true);
}

void Mixer::Render(int16_t* out, int frames) {
  std::lock_guard lock(mu_);
  for (int done = 0; done < frames; done += kBlock) {
    const int n = std::min(kBlock, frames - done);
    MixBlock(scratch_.data(), n, true);
    // The ceiling is at most 1, so the product stays within int16 range; 0.95 becomes 31129.
    for (int i = 0; i < n * kChannels; ++i)
      out[done * kChannels + i] = static_cast<int16_t>(std::lround(scratch_[static_cast<size_t>(i)] * 32767.f));
  }
}

void Mixer::Advance(int frames) {
  std::lock_guard lock(mu_);
  for (int done = 0; done < frames; done += kBlock) MixBlock(nullptr, std::min(kBlock, frames - done), false);
}

}  // namespace eng
