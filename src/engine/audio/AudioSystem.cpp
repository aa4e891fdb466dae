/*
 * Drives the mixer from one of two clocks. With a device open, SDL calls Callback on its audio
 * thread and that renders the sound; without one, OnRender can move the mixer on by the real time
 * passed, optionally keeping the output in a capture buffer. WriteWav stores such float samples on
 * disk.
 */
#include "engine/audio/AudioSystem.h"

#include <type_traits>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
AudioSystem* g_instance = nullptr;
}

AudioSystem::AudioSystem(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), mixer_(settings.maxVoices, settings.maxSources) {
  sources_.reserve(static_cast<size_t>(std::max(1, settings.maxSources)));
  engine_.AddSystem(this, 100);
  g_instance = this;
}

AudioSystem::~AudioSystem() {
  // Comes first because the callback uses this object and its mixer until the device is closed.
  CloseDevice();
  engine_.RemoveSystem(this);
  // Sources may outlive the system, so each goes back to its unattached state and keeps no pointer
  // to it.
  for (AudioSource* s : sources_) {
    s->system_ = nullptr;
    s->source_ = -1;
    s->main_ = {};
    s->paused_ = false;
  }
  if (g_instance == this) g_instance = nullptr;
}

AudioSystem* AudioSystem::Instance() { return g_instance; }

namespace {
// SDL's description of a device format: the type SDL_OpenAudioDevice takes
// for the desired and obtained formats.
template <class F>
struct DeviceFormatOf;
// Picks the third parameter's type, then strips the pointer and after it the const: const F*
// becomes F. In the other order the const would stay, as it belongs to the pointee.
template <class R, class A0, class A1, class A2, class... Rest>
struct DeviceFormatOf<R (*)(A0, A1, A2, Rest...)> {
  using type = std::remove_cv_t<std::remove_pointer_t<A2>>;
};
using DeviceFormat = DeviceFormatOf<decltype(&SDL_OpenAudioDevice)>::type;
}  // namespace

bool AudioSystem::OpenDevice() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(Str("audio: no audio subsystem (", SDL_GetError(), "); sound is off"));
    return false;
  }
  DeviceFormat want{}, have{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = static_cast<Uint16>(std::clamp(settings_.deviceBufferFrames, 128, 8192));
  want.callback = &AudioSystem::Callback;
  want.userdata = this;
  // No format changes allowed: SDL converts to whatever the hardware wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Log::Warning(Str("audio: no output device (", SDL_GetError(), "); sound is off"));
    // sdlAudioInit_ is not set yet, so CloseDevice would not undo this init; it has to be balanced
    // here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdlAudioInit_ = true;
  // SDL opens a device paused; the callback starts running only from here.
  SDL_PauseAudioDevice(device_, 0);
  Log::Info(Str("audio: device open on '", SDL_GetCurrentAudioDriver(), "', ", have.samples, " frames per buffer"));
  return true;
}

void AudioSystem::CloseDevice() {
  if (device_) {
    // Returns once the callback has finished for good.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (sdlAudioInit_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
  }
}

void AudioSystem::PauseDevice(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioSystem::Callback(void* self, unsigned char* stream, int len) {
  auto* sys = static_cast<AudioSystem*>(self);
  // SDL gives the length in bytes, the mixer wants frames: with two channels a frame is 8 bytes,
  // so 4096 bytes are 512 frames.
  sys->mixer_.Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

void AudioSystem::OnRender() {
  mixer_.Collect();
  if (device_ || !settings_.advanceWithoutDevice) return;
  // Sounds run on real time, whatever the game's time scale.
  pendingFrames_ += static_cast<double>(engine_.clock().unscaledDeltaTime) * Mixer::kSampleRate;
  // Only whole frames can be rendered, so the fraction waits for the next call: 735.6 pending
  // renders 735 and keeps 0.6. Dropping it would make the sound lag behind real time.
  const int frames = static_cast<int>(std::floor(pendingFrames_));
  pendingFrames_ -= frames;
  if (frames <= 0) return;
  if (!capture_) {
    mixer_.Advance(frames);
    return;
  }
  const size_t at = capture_->size();
  // Growing may move the buffer, so the write position is kept as an index and the pointer taken
  // afterwards.
  capture_->resize(at + static_cast<size_t>(frames) * Mixer::kChannels);
  mixer_.Render(capture_->data() + at, frames);
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate) {
  // RIFF/WAVE with IEEE float samples (format 3): the mixer's own format.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error(Str("audio: cannot write ", path));
    return false;
  }
  const uint32_t data = static_cast<uint32_t>(samples.size() * sizeof(float));
  // Writes the low byte first by shifting, so header fields don't depend on the host's byte order.
  auto u32 = [&](uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  // Counts everything after this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header,
  // then the samples. 1000 samples give 4036.
  u32(36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(3);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate * channels * static_cast<int>(sizeof(float))));
  u16(static_cast<uint16_t>(channels * static_cast<int>(sizeof(float))));
  u16(32);
  std::fwrite("data", 1, 4, f);
  u32(data);
  // Little-endian hosts write the floats as they are (every target we build for).
  std::fwrite(samples.data(), sizeof(float), samples.size(), f);
  const bool ok = std::ferror(f) == 0;
  // fclose flushes what is still buffered, so a full disk may show up only here. It is tested
  // first so that the file is closed even after an earlier write error.
  if (std::fclose(f) != 0 || !ok) {
    Log::Error(Str("audio: writing ", path, " failed"));
    return false;
  }
  return true;
}

}  // namespace eng
