#pragma once
// The game's one audio service: a looping music channel with fades, a
// one-shot effects channel and a footstep loop, played by enumeration value
// or by a named operation per clip. Applies the stored sound and music
// settings when it starts and whenever the settings screen changes them.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/core/Enums.h"
#include "game/core/Singleton.h"

namespace game {

enum class TypeSoundIngame { NONE = 0, PICK_COIN = 1, COLLECT_SPEED = 2 };

// The clip table (filled by content with synthesized clips; an empty entry
// plays nothing).
class SoundData : public eng::Component {
  ENG_COMPONENT(SoundData)
 public:
  using Clip = eng::AudioClipPtr;
  Clip AudioClickBtn, AudioRevive, AudioReward, AudioSpinWheel;
  Clip AudioStartCrewmate, AudioStartImpostor, AudioWin, AudioLose, AudioLobby;
  std::vector<Clip> AudioBgs;
  Clip AudioOverTime, AudioUpgradeFx, AudioMineExplode, ObjectExploded;
  std::vector<Clip> ListAudioCollects;  // [0] PICK_COIN, [1] COLLECT_SPEED
  Clip BuildingCollsionSound, BulletExplosionSound;
  Clip EnemyDeathSound, EnemyInjuredSound, EnemyAttackSound;
  std::vector<Clip> EnemyFootStepSounds;
  Clip BulletReloadSound;
  std::vector<Clip> GunSounds;     // Normal, Cannon, Bazooka, Plasma
  std::vector<Clip> HostageDeath;  // [0] EnemyCollsion, [1] GroundCollision
  // Kept in the table; no operation plays them.
  Clip AudioFootStep, AudioFireExtinguished;
  std::vector<Clip> AudioSingleKills, AudioMultiKills, AudioAttacks, BreakableObjectSounds;
};

class SoundManager : public Singleton<SoundManager> {
  ENG_COMPONENT(SoundManager)
 public:
  static constexpr SingletonAttribute kSingleton{"SoundManager", true};

  enum class SoundEnenmyType { Die = 0, Injured = 1, Footstep = 2, Attack = 3, BuildingCollsion = 4 };
  enum class SoundHostageType { EnemyCollsion = 0, GroundCollision = 1 };
  enum class GameSound { BGM = 0, BGM_BONUS = 1, BGM_BONUS_2 = 2, Footstep = 3, Spin = 4, Lobby = 5 };
  enum class Other { MineExplode = 0, FireExtinguished = 1, ObjectExploded = 2, Gun = 3, Enemy = 4 };
  enum class BreakableObjectSound { Metal = 0, Wood = 1, Rock = 2 };

  eng::Ref<SoundData> soundData;
  eng::Ref<eng::AudioSource> bgMusic;
  eng::Ref<eng::AudioSource> fxSound;
  eng::Ref<eng::AudioSource> fxSoundFootStep;
  float bgVol = 1.f;  // music target volume: 1 on, 0 off
  bool isPlayFootStep = false;

  // Dispatch by enumeration. Values with nothing to play are logged errors.
  void PlayFxSound(LevelResult v);
  void PlayFxSound(GameSound v);
  void PlayFxSound(Other v);
  void PlayFxSound(TypeSoundIngame v);
  void StopSound(GameSound v);
  void StopSound(LevelResult v);
  void StopSound(TypeSoundIngame v);
  void StopSound(Other v);

  void PlayEnemyCollsionSound(SoundEnenmyType type);
  void PlayHostageCollsionSound(SoundHostageType type);
  void PlayShootSoundFx(GunTypeName gun);
  void PlaySoundCollectible(TypeSoundIngame type);
  void PlayBGM(int trackIndex);
  void PlayBGM(const eng::AudioClipPtr& clip);
  void PlayFootStep();
  void StopFootStep();
  void SettingFxSound(bool isOn);
  void SettingMusic(bool isOn);

  void PlaySoundButton();
  void PlaySoundReward();
  void PlaySoundRevive();
  void PlaySoundSpin();
  void PlaySoundOverTime();
  void PlayUpgradeSoundFx();
  void PlayReloadSoundFx();
  void PlayBulletExplosionSoundFx();
  void PlayBrokenBuildingSound();
  void PlaySoundWinCrewmate();
  void PlaySoundWinImposter();
  void PlaySoundStartCrewmate();
  void PlaySoundStartImpostor();
  void StopFxSound();

  void Start() override;
  void Fields(eng::FieldVisitor& v) override {
    v("soundData", soundData);
    v("bgMusic", bgMusic);
    v("fxSound", fxSound);
    v("fxSoundFootStep", fxSoundFootStep);
  }

 private:
  void OneShot(const eng::AudioClipPtr& clip);
  void FadeOutMusic();
  SoundData* Data() const { return soundData.get(); }
};

// The game refers to the nested enumerations unqualified.
using GameSound = SoundManager::GameSound;

}  // namespace game
