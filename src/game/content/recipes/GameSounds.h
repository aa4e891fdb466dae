#pragma once
// The game's sounds, made in code from the engine's synthesis blocks, so the
// game ships no sound files. Every clip is deterministic: the same sound and
// seed give the same samples. Effects are mono, music loops stereo and
// seamless (notes that ring past the end wrap to the start).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game::content {

enum class GameSound {
  // weapons
  RifleShot,    // short crack with a thump and a tail
  CannonShot,   // deep boom
  BazookaShot,  // thump and a rising rocket hiss
  PlasmaShot,   // falling electric zap
  Reload,       // three metal clicks
  // hits and destruction
  Explosion,
  Impact,            // bullet on a body or wall
  BodyThud,          // a falling body hits the ground
  BuildingCollapse,  // rumble and falling debris
  // monsters and people
  Footstep,  // heavy monster stomp
  MonsterRoar,
  MonsterInjured,
  MonsterDie,
  HostageScream,
  // interface
  Click,
  Reward,  // rising bell jingle
  Coin,
  Whoosh,
  Win,
  Lose,
  Spin,  // slowing ratchet of a wheel
  Upgrade,
  Revive,
  TimeWarning,  // three beeps
  PowerUp,
  // music (loops)
  LobbyMusic,
  BattleMusic1,
  BattleMusic2,
  BattleMusic3,
  Count
};

class GameSounds {
 public:
  static constexpr int kCount = static_cast<int>(GameSound::Count);

  // The clip for (sound, seed), shared by every caller (clips never change).
  // Its samples are made when it is first played or measured, read from the
  // cache folder when an earlier run left them there, else synthesized and
  // written there. Thread-safe.
  static eng::AudioClipPtr Make(GameSound sound, uint32_t seed = 1);
  // A new clip of its own with Make's lazy making and cache folder.
  static eng::AudioClipPtr Lazy(GameSound sound, uint32_t seed = 1);
  // Where Make keeps synthesized samples; "" (the default) keeps none.
  static void SetCacheDir(std::string dir);
  // Makes the samples of `clips` (in order) on a worker thread, so their
  // first play never reads, checksums or synthesizes on the caller's thread.
  // A play that comes before the worker got to its clip makes it itself.
  static void MakeAhead(std::vector<eng::AudioClipPtr> clips);
  // Stops the worker after the clip it is making and waits for it.
  static void StopMakingAhead();
  // Synthesizes afresh, bypassing the shared clips.
  static eng::AudioClipPtr Generate(GameSound sound, uint32_t seed = 1);
  static const char* Name(GameSound sound);
  // Music loops are meant to play with loop on.
  static bool IsMusic(GameSound sound) { return sound >= GameSound::LobbyMusic && sound < GameSound::Count; }
};

}  // namespace game::content
