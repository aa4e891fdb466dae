#pragma once
// Sounds made in code, so the game ships no sound files. Every clip is
// deterministic: the same sound and seed give the same samples; noise comes
// from a generator seeded by `seed`. Effects are mono, music loops stereo and
// seamless (notes that ring past the end wrap to the start).
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace eng {

enum class SynthSound {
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

class Synth {
 public:
  static constexpr int kCount = static_cast<int>(SynthSound::Count);

  // The clip for (sound, seed), synthesized on first use and shared after
  // that (clips never change), so every boot of the game after the first in
  // a process, and every later copy, costs nothing. Thread-safe.
  static AudioClipPtr Make(SynthSound sound, uint32_t seed = 1);
  // Synthesizes afresh, bypassing the shared clips.
  static AudioClipPtr Generate(SynthSound sound, uint32_t seed = 1);
  static const char* Name(SynthSound sound);
  // Music loops are meant to play with loop on.
  static bool IsMusic(SynthSound sound) { return sound >= SynthSound::LobbyMusic && sound < SynthSound::Count; }
};

}  // namespace eng
