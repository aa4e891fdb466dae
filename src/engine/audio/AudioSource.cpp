/*
 * Turns play, pause and setting calls into operations on one mixer source, claimed only when first
 * needed. Volume, mute and pitch live in the component and are pushed across together on each
 * change, so they can be set before any system exists. The main clip is followed through a voice
 * handle, while one-shots are started without keeping theirs and can be reached only through the
 * source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace eng {

// Leaves the run-time state at its defaults, so the copy claims its own mixer source when first
// played. Sharing source_ would let one destructor remove the source under the other.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      playOnAwake(o.playOnAwake),
      clip_(o.clip_),
      loop_(o.loop_),
      volume_(o.volume_),
      mute_(o.mute_),
      pitch_(o.pitch_) {}

AudioSource::~AudioSource() {
  if (!system_) return;
  system_->mixer_.RemoveSource(source_);
  std::erase(system_->sources_, this);
}

bool AudioSource::Attach() {
  if (system_) return source_ >= 0;
  AudioSystem* sys = AudioSystem::Instance();
  if (!sys) return false;
  const int id = sys->mixer_.AddSource();
  if (id < 0) {
    Log::Error(Str("AudioSource on '", name(), "': no free mixer source"));
    return false;
  }
  system_ = sys;
  source_ = id;
  sys->sources_.push_back(this);
  // Settings made before attaching never reached the mixer, so the new source gets them here.
  Push();
  return true;
}

void AudioSource::Push() {
  if (system_) system_->mixer_.SetSource(source_, volume_, mute_, pitch_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  if (system_) Stop();
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  if (system_) system_->mixer_.Stop(main_);
  main_ = {};
  clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (system_) system_->mixer_.SetLoop(main_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  Push();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  Push();
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.05f, 4.f);
  Push();
}

void AudioSource::Play() {
  if (!Attach()) return;
  Mixer& m = system_->mixer_;
  m.Stop(main_);
  main_ = clip_ ? m.Play(source_, clip_, 1.f, loop_, false) : VoiceHandle{};
  // Pausing belongs to the source, not the voice, so without this a Play after Pause would start a
  // voice that stays held.
  UnPause();
}

void AudioSource::Stop() {
  if (!system_) return;
  system_->mixer_.StopSource(source_);
  main_ = {};
  UnPause();
}

void AudioSource::Pause() {
  // Attaches even with nothing playing, so a one-shot started later is held too.
  if (!Attach()) return;
  paused_ = true;
  system_->mixer_.SetSourcePaused(source_, true);
}

void AudioSource::UnPause() {
  if (!system_) return;
  paused_ = false;
  system_->mixer_.SetSourcePaused(source_, false);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  // An empty clip slot plays nothing.
  if (!clip || !Attach()) return;
  system_->mixer_.Play(source_, std::move(clip), volumeScale, false, true);
}

bool AudioSource::isPlaying() const { return system_ && !paused_ && system_->mixer_.SourcePlaying(source_); }

float AudioSource::time() const { return system_ ? static_cast<float>(system_->mixer_.Time(main_)) : 0.f; }

void AudioSource::SetTime(float seconds) {
  if (system_) system_->mixer_.SetTime(main_, seconds);
}

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>(); }

}  // namespace eng
