#pragma once
// The audio system: owns the Mixer and, once OpenDevice() succeeds, an SDL2
// audio device whose callback pulls the mixer on SDL's audio thread.
//
// No device is opened unless asked (headless runs never ask). Without a
// device the mixer is moved on by each frame's real time, so sounds still
// end when they should; tests that pull the mixer themselves
// (mixer().Render) turn that off with Settings::advanceWithoutDevice.
//
// Create the system after its engine and destroy it before the engine.
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"

namespace eng {

class AudioSource;

class AudioSystem final : public System {
 public:
  struct Settings {
    int maxVoices = 64;
    int maxSources = 256;
    bool advanceWithoutDevice = true;
    int deviceBufferFrames = 1024;  // device latency, frames at 44100 Hz (power of two)
  };

  explicit AudioSystem(Engine& engine) : AudioSystem(engine, Settings{}) {}
  AudioSystem(Engine& engine, Settings settings);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The most recently created system still alive, or null.
  static AudioSystem* Instance();

  Mixer& mixer() { return mixer_; }

  // Opens the default output device; false (logged) when there is none.
  bool OpenDevice();
  void CloseDevice();
  bool deviceOpen() const { return device_ != 0; }
  // Holds the device (the app went to the background) or lets it play again.
  void PauseDevice(bool paused);

  // Without a device, keeps what the mixer plays instead of only moving it
  // on: interleaved stereo floats at Mixer::kSampleRate, appended each
  // frame by the frame's real time. Null stops capturing.
  void CaptureTo(std::vector<float>* out) { capture_ = out; }

  // Releases finished sounds; moves the mixer on when there is no device.
  void OnRender() override;

 private:
  friend class AudioSource;
  static void Callback(void* self, unsigned char* stream, int len);

  Engine& engine_;
  Settings settings_;
  Mixer mixer_;
  std::vector<AudioSource*> sources_;
  uint32_t device_ = 0;
  bool sdlAudioInit_ = false;
  double pendingFrames_ = 0;
  std::vector<float>* capture_ = nullptr;
};

// Writes interleaved float samples as a WAV file (32-bit float PCM);
// false (logged) when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate);

}  // namespace eng
