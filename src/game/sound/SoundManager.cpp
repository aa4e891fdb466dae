/*
 * Routes game sounds to three audio sources: one for music, one for one-shot effects and one for
 * looping footsteps. The PlayFxSound and StopSound overloads choose by event type and lead to the
 * named methods, which take clips from Data() and hand them to OneShot or PlayBGM. Without Data()
 * no clip is played. Start applies the player's saved sound and music settings; `bgVol` carries
 * the music setting into later fades.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/data/PlayerDataManager.h"
#include "game/services/analytics/Analytics.h"

namespace game {
namespace {
// Returns a pointer into the list, or null for an index outside it, so callers can tell a bad
// index from a slot holding an empty clip. The pointer is valid only while the list is unchanged.
const eng::AudioClipPtr* Pick(const std::vector<eng::AudioClipPtr>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}
void OutOfRange(const char* what, int value) {
  eng::Log::Error(eng::Str("SoundManager: ", what, " ", value, " is out of range"));
}
}  // namespace

void SoundManager::Start() {
  SettingFxSound(PlayerDataManager::GetSoundSetting());
  SettingMusic(PlayerDataManager::GetMusicSetting());
  isPlayFootStep = false;
}

void SoundManager::OneShot(const eng::AudioClipPtr& clip) {
  // Unset clips and a missing source are skipped silently, which lets callers pass clips on
  // unchecked.
  if (clip && fxSound) fxSound->PlayOneShot(clip);
}

// ---------------------------------------------------------------- dispatch

void SoundManager::PlayFxSound(LevelResult v) {
  if (!Data()) return;
  if (v == LevelResult::Win)
    OneShot(Data()->AudioWin);
  else if (v == LevelResult::Lose)
    OneShot(Data()->AudioLose);
  else
    OutOfRange("LevelResult", static_cast<int>(v));
}

void SoundManager::PlayFxSound(GameSound v) {
  switch (v) {
    case GameSound::BGM:
    case GameSound::BGM_BONUS:
    case GameSound::BGM_BONUS_2:
      // The three music events are treated alike: each starts a random track from the same list.
      if (Data() && !Data()->AudioBgs.empty())
        PlayBGM(eng::Random::Range(0, static_cast<int>(Data()->AudioBgs.size())));
      break;
    case GameSound::Footstep: PlayFootStep(); break;
    case GameSound::Spin: PlaySoundSpin(); break;
    case GameSound::Lobby:
      if (Data()) PlayBGM(Data()->AudioLobby);
      break;
    default: OutOfRange("GameSound", static_cast<int>(v));
  }
}

void SoundManager::PlayFxSound(Other v) {
  if (!Data()) return;
  if (v == Other::MineExplode)
    OneShot(Data()->AudioMineExplode);
  else if (v == Other::ObjectExploded)
    OneShot(Data()->ObjectExploded);
  else
    OutOfRange("Other", static_cast<int>(v));
}

void SoundManager::PlayFxSound(TypeSoundIngame v) {
  if (v == TypeSoundIngame::NONE || !Data()) {
    // NONE is reported as an error even without data, whereas missing data alone is silent.
    if (v == TypeSoundIngame::NONE) OutOfRange("TypeSoundIngame", 0);
    return;
  }
  PlaySoundCollectible(v);
}

void SoundManager::StopSound(GameSound v) {
  switch (v) {
    case GameSound::BGM:
    case GameSound::Lobby: FadeOutMusic(); break;
    case GameSound::Footstep: StopFootStep(); break;
    case GameSound::Spin: StopFxSound(); break;
    default: OutOfRange("GameSound", static_cast<int>(v));
  }
}
// The stop goes to the effects source as a whole, the one OneShot uses, not just to the result's
// clip.
void SoundManager::StopSound(LevelResult) { StopFxSound(); }
void SoundManager::StopSound(TypeSoundIngame) { StopFxSound(); }
void SoundManager::StopSound(Other v) {
  if (v == Other::MineExplode)
    StopFxSound();
  else
    OutOfRange("Other", static_cast<int>(v));
}

// ---------------------------------------------------------------- music

void SoundManager::PlayBGM(int trackIndex) {
  if (!Data()) return;
  // An index outside the list leaves the current music playing.
  if (const eng::AudioClipPtr* c = Pick(Data()->AudioBgs, trackIndex)) PlayBGM(*c);
}

void SoundManager::PlayBGM(const eng::AudioClipPtr& clip) {
  eng::AudioSource* m = bgMusic.get();
  if (!m) return;
  m->SetLoop(true);
  m->SetClip(clip);
  // Starts silent and fades up to `bgVol` below. With music switched off `bgVol` is 0, so the
  // track still runs, but unheard, and SettingMusic can make it audible later.
  m->SetVolume(0.f);
  // A fade-out still running from a stop must neither finish nor stop this track.
  eng::Tween::Kill(m);
  // The source doubles as the tween's key, which is how a later Kill finds this fade. The Kill
  // above has to come first or it would end this one.
  eng::Tween::To(
      m, [m] { return m->volume(); }, [m](float v) { m->SetVolume(v); }, bgVol, 1.f);
  m->Play();
}

void SoundManager::FadeOutMusic() {
  eng::AudioSource* m = bgMusic.get();
  if (!m) return;
  // Ends a fade-in that is still running; otherwise two tweens would write the volume in opposite
  // directions.
  eng::Tween::Kill(m);
  eng::Tween::To(
      m, [m] { return m->volume(); }, [m](float v) { m->SetVolume(v); }, 0.f, 1.f)
      .OnComplete([ref = eng::Ref<eng::AudioSource>(m)] {
        // The source is stopped only after the fade, and through a checked reference because it
        // may be gone by then.
        if (ref) ref->Stop();
      });
}

void SoundManager::SettingMusic(bool isOn) {
  // Stored even when there is no music source, since PlayBGM uses it as the fade target.
  bgVol = isOn ? 1.f : 0.f;
  if (bgMusic) {
    bgMusic->SetVolume(bgVol);
    // Muting backs up the volume: a fade already running when music is turned off keeps writing
    // its old target, and the mute keeps that silent.
    bgMusic->SetMute(!isOn);
  }
}

void SoundManager::SettingFxSound(bool isOn) {
  // Footsteps have their own source, so both must be set for the switch to cover them. Playback is
  // not stopped, only silenced.
  for (eng::AudioSource* s : {fxSound.get(), fxSoundFootStep.get()}) {
    if (!s) continue;
    s->SetVolume(isOn ? 1.f : 0.f);
    s->SetMute(!isOn);
  }
}

// ---------------------------------------------------------------- footsteps

void SoundManager::PlayFootStep() {
  // Repeated calls during one walk do nothing until StopFootStep clears the flag. Without this the
  // loop would be started again and the analytics call below repeated on each of them.
  if (isPlayFootStep) return;
  isPlayFootStep = true;
  if (fxSoundFootStep) {
    fxSoundFootStep->SetLoop(true);
    // No clip is assigned here: the loop plays whatever the footstep source already carries.
    fxSoundFootStep->Play();
  }
  Analytics::LogFirstLogJoystick();
}

void SoundManager::StopFootStep() {
  if (fxSoundFootStep) fxSoundFootStep->Stop();
  // Cleared even without a source, so the next PlayFootStep counts as a new start.
  isPlayFootStep = false;
}

// ---------------------------------------------------------------- typed

void SoundManager::PlayEnemyCollsionSound(SoundEnenmyType type) {
  if (!Data()) return;
  switch (type) {
    case SoundEnenmyType::Die: OneShot(Data()->EnemyDeathSound); break;
    case SoundEnenmyType::Injured: OneShot(Data()->EnemyInjuredSound); break;
    case SoundEnenmyType::Footstep:
      // The element is indexed directly, without Pick, so the list must not be empty and Range
      // must stay below its size.
      if (!Data()->EnemyFootStepSounds.empty())
        OneShot(Data()->EnemyFootStepSounds[static_cast<size_t>(
            eng::Random::Range(0, static_cast<int>(Data()->EnemyFootStepSounds.size())))]);
      break;
    case SoundEnenmyType::Attack: OneShot(Data()->EnemyAttackSound); break;
    default: break;
  }
}

void SoundManager::PlayHostageCollsionSound(SoundHostageType type) {
  if (!Data()) return;
  // The enum value is the list index; a type without a slot plays nothing and logs nothing.
  if (const eng::AudioClipPtr* c = Pick(Data()->HostageDeath, static_cast<int>(type))) OneShot(*c);
}

void SoundManager::PlayShootSoundFx(GunTypeName gun) {
  // B52 is left out before the lookup, so it makes no shot sound here; other guns use their enum
  // value as the index into GunSounds.
  if (!Data() || gun == GunTypeName::B52) return;
  if (const eng::AudioClipPtr* c = Pick(Data()->GunSounds, static_cast<int>(gun))) OneShot(*c);
}

void SoundManager::PlaySoundCollectible(TypeSoundIngame type) {
  if (!Data()) return;
  // The list has no slot for value 0, hence the shift: type 1 reads slot 0, and type 0 gives -1,
  // which Pick refuses and the else branch reports.
  if (const eng::AudioClipPtr* c = Pick(Data()->ListAudioCollects, static_cast<int>(type) - 1))
    OneShot(*c);
  else
    OutOfRange("TypeSoundIngame", static_cast<int>(type));
}

void SoundManager::PlaySoundButton() {
  // Like the short methods below, this checks only Data(); OneShot deals with an unset clip or
  // source.
  if (Data()) OneShot(Data()->AudioClickBtn);
}
void SoundManager::PlaySoundReward() {
  if (Data()) OneShot(Data()->AudioReward);
}
void SoundManager::PlaySoundRevive() {
  if (Data()) OneShot(Data()->AudioRevive);
}
void SoundManager::PlaySoundSpin() {
  if (Data()) OneShot(Data()->AudioSpinWheel);
}
void SoundManager::PlaySoundOverTime() {
  if (Data()) OneShot(Data()->AudioOverTime);
}
void SoundManager::PlayUpgradeSoundFx() {
  if (Data()) OneShot(Data()->AudioUpgradeFx);
}
void SoundManager::PlayReloadSoundFx() {
  if (Data()) OneShot(Data()->BulletReloadSound);
}
void SoundManager::PlayBulletExplosionSoundFx() {
  if (Data()) OneShot(Data()->BulletExplosionSound);
}
void SoundManager::PlayBrokenBuildingSound() {
  if (Data()) OneShot(Data()->BuildingCollsionSound);
}
void SoundManager::PlaySoundWinCrewmate() {
  // Uses the same clip as LevelResult::Win, so replacing that clip changes both.
  if (Data()) OneShot(Data()->AudioWin);
}
void SoundManager::PlaySoundWinImposter() {
  // An impostor win plays the clip that LevelResult::Lose uses.
  if (Data()) OneShot(Data()->AudioLose);
}
void SoundManager::PlaySoundStartCrewmate() {
  if (Data()) OneShot(Data()->AudioStartCrewmate);
}
void SoundManager::PlaySoundStartImpostor() {
  if (Data()) OneShot(Data()->AudioStartImpostor);
}
void SoundManager::StopFxSound() {
  // Music and footsteps play on other sources and carry on.
  if (fxSound) fxSound->Stop();
}

}  // namespace game
