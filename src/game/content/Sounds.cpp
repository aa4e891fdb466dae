/*
 * Gives each field of the sound table one or more clips from GameSounds::Make, then hands those
 * same clips to GameSounds::MakeAhead. The clips are lazy: filling the table names a recipe and a
 * seed but computes no samples. The worker started at the end makes the samples in the order of
 * the queue, while the table already holds the finished set of pointers.
 */
#include "game/content/Sounds.h"

#include "game/content/recipes/GameSounds.h"
#include "game/sound/SoundManager.h"

namespace game::content {

void FillSoundData(SoundData& d) {
  using S = GameSound;
  // The seed picks the noise a recipe draws, so mine, object and bullet explosions (seeds 3, 4 and
  // 5) share a recipe yet sound different.
  auto make = [](S s, uint32_t seed = 1) { return GameSounds::Make(s, seed); };
  d.AudioClickBtn = make(S::Click);
  d.AudioRevive = make(S::Revive);
  d.AudioReward = make(S::Reward);
  d.AudioSpinWheel = make(S::Spin);
  d.AudioStartCrewmate = make(S::PowerUp);
  d.AudioStartImpostor = make(S::MonsterRoar, 2);
  d.AudioWin = make(S::Win);
  d.AudioLose = make(S::Lose);
  d.AudioLobby = make(S::LobbyMusic);
  d.AudioBgs = {make(S::BattleMusic1), make(S::BattleMusic2), make(S::BattleMusic3)};
  d.AudioOverTime = make(S::TimeWarning);
  d.AudioUpgradeFx = make(S::Upgrade);
  d.AudioMineExplode = make(S::Explosion, 3);
  d.ObjectExploded = make(S::Explosion, 4);
  d.ListAudioCollects = {make(S::Coin), make(S::Whoosh)};
  d.BuildingCollsionSound = make(S::BuildingCollapse);
  d.BulletExplosionSound = make(S::Explosion, 5);
  d.EnemyDeathSound = make(S::MonsterDie);
  d.EnemyInjuredSound = make(S::MonsterInjured);
  d.EnemyAttackSound = make(S::MonsterRoar);
  d.EnemyFootStepSounds = {make(S::Footstep, 1), make(S::Footstep, 2), make(S::Footstep, 3)};
  d.BulletReloadSound = make(S::Reload);
  d.GunSounds = {make(S::RifleShot), make(S::CannonShot), make(S::BazookaShot), make(S::PlasmaShot)};
  d.HostageDeath = {make(S::HostageScream), make(S::BodyThud)};
  d.AudioFootStep = make(S::Footstep, 7);
  // Made on a worker from here on, in the order play first needs them: the
  // lobby's music, the battle music, then the effects.
  std::vector<eng::AudioClipPtr> ahead = {d.AudioLobby};
  ahead.insert(ahead.end(), d.AudioBgs.begin(), d.AudioBgs.end());
  for (const eng::AudioClipPtr& c : d.GunSounds) ahead.push_back(c);
  // The vector holds pointers to the table's own clips, so what the worker makes is what the table
  // plays. A clip added to the table but not here is made when its samples are first asked for.
  for (const eng::AudioClipPtr& c :
       {d.BulletReloadSound, d.EnemyInjuredSound, d.EnemyDeathSound, d.EnemyAttackSound, d.BuildingCollsionSound,
        d.BulletExplosionSound, d.AudioMineExplode, d.ObjectExploded, d.AudioStartCrewmate, d.AudioStartImpostor,
        d.AudioWin, d.AudioLose, d.AudioClickBtn, d.AudioReward, d.AudioOverTime, d.AudioUpgradeFx, d.AudioRevive,
        d.AudioSpinWheel, d.AudioFootStep})
    ahead.push_back(c);
  for (const auto* list : {&d.EnemyFootStepSounds, &d.HostageDeath, &d.ListAudioCollects})
    for (const eng::AudioClipPtr& c : *list) ahead.push_back(c);
  // Comes last, because the worker may start on the first clip at once.
  GameSounds::MakeAhead(std::move(ahead));
}

}  // namespace game::content
