#pragma once
// A sound in memory: float PCM at 44100 Hz, mono or stereo (interleaved),
// made in code (Synth) and never changed afterwards, so the mixer's thread
// can read it while the game holds it. A lazy clip makes its samples the
// first time anything asks for them (a play, a length), so a run that never
// plays a sound never pays for making it.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  // Null (and a logged error) unless channels is 1 or 2 and the samples are
  // whole frames. Non-finite samples are replaced by silence.
  static AudioClipPtr Create(std::string name, int channels, std::vector<float> samples);
  // A clip whose samples `make` returns on first use (once, on whichever
  // thread asks first). Samples that are not whole frames are logged and
  // dropped (the clip is silent and empty); non-finite ones become silence.
  static AudioClipPtr CreateLazy(std::string name, int channels, std::function<std::vector<float>()> make);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frames() const { return static_cast<int>(samples().size()) / channels_; }
  float length() const { return static_cast<float>(frames()) / kSampleRate; }  // seconds
  const float* data() const { return samples().data(); }
  const std::vector<float>& samples() const {
    if (lazy_) std::call_once(made_, [this] { Make(); });
    return samples_;
  }
  // Whether the samples exist yet (always for a clip that is not lazy).
  bool ready() const { return !lazy_ || done_.load(std::memory_order_acquire); }

  float Rms() const;
  float Peak() const;

 private:
  AudioClip(std::string name, int channels, std::vector<float> samples)
      : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {}
  void Make() const;
  std::string name_;
  int channels_;
  bool lazy_ = false;
  // Touched only inside `made_`'s call; the samples are read-only after it.
  mutable std::function<std::vector<float>()> make_;
  mutable std::once_flag made_;
  mutable std::vector<float> samples_;
  mutable std::atomic<bool> done_{false};
};

}  // namespace eng
