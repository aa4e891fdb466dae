#include "engine/audio/AudioSystem.h"

#include <type_traits>

#include <SDL.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/AppLifecycle.h"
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
  CloseDevice();
  engine_.RemoveSystem(this);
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdlAudioInit_ = true;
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
  sys->mixer_.Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

void AudioSystem::OnRender() {
  mixer_.Collect();
  // A paused application is silent and its sounds keep their place.
  const bool paused = engine_.lifecycle().paused();
  if (paused != heldForPause_) {
    heldForPause_ = paused;
    PauseDevice(paused);
  }
  if (paused || device_ || !settings_.advanceWithoutDevice) return;
  // Sounds run on real time, whatever the game's time scale.
  pendingFrames_ += static_cast<double>(engine_.clock().unscaledDeltaTime) * Mixer::kSampleRate;
  const int frames = static_cast<int>(std::floor(pendingFrames_));
  pendingFrames_ -= frames;
  if (frames > 0) mixer_.Advance(frames);
}

}  // namespace eng
