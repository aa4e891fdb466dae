#pragma once
// A sound player on a game object: one main clip (Play, Stop, Pause, loop)
// and any number of one-shots layered over it (PlayOneShot), all sharing the
// source's volume, mute and pitch. Needs an AudioSystem (headless is fine);
// without one, every call is a no-op and isPlaying() is false.
//
// Disabling the component or its object stops it. A muted source keeps
// playing silently (its time runs on), as music under a "music off" setting.
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  // ---- Settings (take effect at once, also on what is playing) ----
  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr clip);  // stops the main clip if it was playing
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }  // 0..1
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  float pitch() const { return pitch_; }  // 0.05..4, 1 = as recorded
  void SetPitch(float pitch);
  bool playOnAwake = false;  // play the clip when the component is first enabled

  // ---- Playing ----
  // Starts the clip from the beginning (and ends a pause); one-shots go on.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Holds the clip and the one-shots where they are; Play or UnPause continues.
  void Pause();
  void UnPause();
  // Plays `clip` once over whatever this source plays; volumeScale 0..4
  // multiplies the source volume.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.f);

  // The clip or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Position of the main clip, seconds.
  float time() const;
  void SetTime(float seconds);

  void Fields(FieldVisitor& v) override {
    v("loop", loop_);
    v("volume", volume_);
    v("mute", mute_);
    v("pitch", pitch_);
    v("playOnAwake", playOnAwake);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  bool Attach();  // finds the system and a mixer source; false without one
  void Push();

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1.f;
  bool mute_ = false;
  float pitch_ = 1.f;

  // Run-time state, not copied.
  AudioSystem* system_ = nullptr;
  int source_ = -1;
  VoiceHandle main_;
  bool paused_ = false;
  bool playedOnAwake_ = false;
};

// Registers the audio components with the ComponentRegistry.
void RegisterAudioComponents();

}  // namespace eng
