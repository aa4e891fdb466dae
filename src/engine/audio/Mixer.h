#pragma once
// Mixes every playing voice into a stereo 44100 Hz buffer.
//
// Threads: the game's main thread starts, stops and changes voices; the
// audio device's thread calls Render. One mutex guards the voice table for
// the few microseconds either side needs it. Render never allocates and
// never frees: a finished voice keeps its clip until the main thread calls
// Collect (the audio system does, once per frame).
//
// A "source" groups voices that share volume, mute, pitch and pause (one
// AudioSource component: its main clip and the one-shots layered over it).
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

struct VoiceHandle {
  int index = -1;
  uint32_t generation = 0;
  explicit operator bool() const { return index >= 0; }
};

class Mixer {
 public:
  static constexpr int kChannels = 2;  // output is interleaved stereo
  static constexpr int kSampleRate = AudioClip::kSampleRate;

  // Capacity is fixed here: `maxVoices` sounds at once (the oldest one-shot
  // is cut when a new sound needs a place), `maxSources` sources.
  explicit Mixer(int maxVoices = 64, int maxSources = 256);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- Sources (main thread) ----
  // -1 when all source slots are taken.
  int AddSource();
  void RemoveSource(int source);  // stops its voices
  // volume 0..1, pitch > 0 (1 = as recorded; also changes duration).
  void SetSource(int source, float volume, bool mute, float pitch);
  void SetSourcePaused(int source, bool paused);
  void StopSource(int source);
  // Any voice of the source still sounding (paused voices count as not).
  bool SourcePlaying(int source) const;

  // ---- Voices (main thread) ----
  // `gain` scales this voice on top of its source's volume; a one-shot is
  // stopped first when the table is full. `startSeconds` is clamped into the clip.
  VoiceHandle Play(int source, AudioClipPtr clip, float gain, bool loop, bool oneShot, double startSeconds = 0);
  void Stop(VoiceHandle v);
  void SetLoop(VoiceHandle v, bool loop);
  bool IsPlaying(VoiceHandle v) const;
  // Playback position in seconds of the clip (0 when the voice is gone).
  double Time(VoiceHandle v) const;
  void SetTime(VoiceHandle v, double seconds);

  float masterVolume() const;
  void SetMasterVolume(float volume);

  // ---- Master bus (main thread) ----
  // The sum of every voice is scaled by `gain`, then limited: no output
  // sample reaches `ceiling` (of full scale 1). A peak above it turns the
  // bus down at once, for that very sample; the gain then climbs back
  // evenly, from 0 to 1 in `releaseSeconds`. Below the ceiling the bus is
  // untouched.
  struct Bus {
    float gain = 1.f;             // >= 0
    float ceiling = 0.95f;        // 0 < ceiling <= 1
    float releaseSeconds = 0.2f;  // > 0: seconds to climb from gain 0 back to 1
  };
  Bus bus() const;
  void SetBus(const Bus& bus);
  // The limiter's gain now (1 = not limiting).
  float limiterGain() const;

  // ---- Output (any thread) ----
  void Render(float* out, int frames);    // frames * 2 floats, each below the bus ceiling
  void Render(int16_t* out, int frames);  // frames * 2 samples
  // Moves every voice on by `frames` without producing sound (headless runs).
  void Advance(int frames);

  // ---- Housekeeping (main thread) ----
  // Drops the clips of finished voices.
  void Collect();
  int activeVoices() const;

 private:
  struct Voice {
    AudioClipPtr hold;  // keeps the clip alive; released on the main thread only
    const AudioClip* clip = nullptr;
    double position = 0;  // in clip frames
    float gain = 1.f;
    float lastGain = -1.f;  // gain used at the end of the last block (for ramps)
    int source = -1;
    uint32_t generation = 0;
    uint64_t serial = 0;  // start order, for stealing
    bool active = false;
    bool loop = false;
    bool oneShot = false;
  };
  struct Source {
    float volume = 1.f;
    float pitch = 1.f;
    bool mute = false;
    bool paused = false;
    bool used = false;
  };
  static constexpr int kBlock = 512;

  bool Valid(VoiceHandle v) const;
  void MixBlock(float* out, int frames, bool produce);
  void Limit(float* out, int frames);

  mutable std::mutex mu_;
  std::vector<Voice> voices_;
  std::vector<Source> sources_;
  std::vector<float> scratch_;  // int16 output goes through here
  float master_ = 1.f;
  Bus bus_;
  float release_ = 0.f;  // gain regained per frame
  float limit_ = 1.f;    // the limiter's gain
  uint64_t serial_ = 0;
};

}  // namespace eng
