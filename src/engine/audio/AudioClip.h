#pragma once
// A sound in memory: float PCM at 44100 Hz, mono or stereo (interleaved),
// made in code (Synth) and never changed afterwards, so the mixer's thread
// can read it while the game holds it.
#include <memory>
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

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frames() const { return static_cast<int>(samples_.size()) / channels_; }
  float length() const { return static_cast<float>(frames()) / kSampleRate; }  // seconds
  const float* data() const { return samples_.data(); }
  const std::vector<float>& samples() const { return samples_; }

  float Rms() const;
  float Peak() const;

 private:
  AudioClip(std::string name, int channels, std::vector<float> samples)
      : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {}
  std::string name_;
  int channels_;
  std::vector<float> samples_;
};

}  // namespace eng
