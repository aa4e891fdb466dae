/*
 * Drives a real engine scene through the sound manager and checks clip, play state, volume and
 * mute on its audio sources. Each test calls Build after storing any preference it needs, then
 * alternates manager calls with simulated time, because fades move only as frames run. The raw
 * pointers to the manager and its data are filled by the scene's build callback, so they are null
 * until Build has loaded the scene.
 */
#include <gtest/gtest.h>

#include "MemoryPrefs.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/content/recipes/GameSounds.h"
#include "game/data/PlayerDataManager.h"
#include "game/sound/SoundManager.h"

namespace {

using game::GameSound;
using game::SoundManager;

class Sound : public ::testing::Test {
 protected:
  void Build() {
    engine.SetBuildList({{"Main", [this](eng::Scene&) {
                            eng::GameObject* go = eng::NewObject("SoundManager");
                            data = go->AddComponent<game::SoundData>();
                            data->AudioLobby = game::content::GameSounds::Make(game::content::GameSound::LobbyMusic);
                            data->AudioBgs = {game::content::GameSounds::Make(game::content::GameSound::BattleMusic1)};
                            data->AudioWin = game::content::GameSounds::Make(game::content::GameSound::Win);
                            sm = go->AddComponent<SoundManager>();
                            sm->soundData = data;
                            auto src = [go](const char* n) {
                              return eng::NewObject(n, &go->transform())->AddComponent<eng::AudioSource>();
                            };
                            sm->bgMusic = src("Bg");
                            sm->fxSound = src("Fx");
                            sm->fxSoundFootStep = src("Step");
                            // The test supplies the footstep clip on the source itself, while
                            // music and win clips come from the sound data.
                            sm->fxSoundFootStep->SetClip(
                                game::content::GameSounds::Make(game::content::GameSound::Footstep));
                            return true;
                          }}});
    engine.LoadSceneImmediate(0);
    engine.Frame();  // Start applies the stored settings
  }
  void TearDown() override {
    // Both settings are static and outlast the test object, so they are cleared before the
    // fixture's members are destroyed.
    SoundManager::SetInstance(nullptr);
    eng::PlayerPrefs::SetStore(nullptr);
  }
  // Converts seconds to frames at 60 per second; adding 0.5 rounds to the nearest frame, so 1.1
  // becomes 66 even if the product falls just short.
  void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5f)); }

  support::MemoryPrefs prefs;
  // Declared before the tween and audio systems that take it by reference, so it is destroyed
  // after them.
  eng::Engine engine;
  eng::TweenManager tweens{engine};
  eng::AudioSystem audio{engine};
  game::SoundData* data = nullptr;
  SoundManager* sm = nullptr;
};

TEST_F(Sound, LobbyMusicFadesInAndOutAndNewMusicCancelsThePendingStop) {
  Build();
  sm->PlayFxSound(GameSound::Lobby);
  EXPECT_EQ(sm->bgMusic->clip(), data->AudioLobby);
  EXPECT_TRUE(sm->bgMusic->isPlaying());
  Seconds(0.5f);
  EXPECT_GT(sm->bgMusic->volume(), 0.2f);
  EXPECT_LT(sm->bgMusic->volume(), 1.f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(sm->bgMusic->volume(), 1.f);

  sm->StopSound(GameSound::Lobby);
  Seconds(0.5f);
  sm->PlayFxSound(GameSound::BGM_BONUS_2);  // play starts right after the lobby
  // With the half second before it, this reaches two seconds after the stop, well past the point
  // where the old fade-out would have ended.
  Seconds(1.5f);
  EXPECT_TRUE(sm->bgMusic->isPlaying()) << "the old fade-out must not stop the new track";
  EXPECT_EQ(sm->bgMusic->clip(), data->AudioBgs[0]);
  EXPECT_FLOAT_EQ(sm->bgMusic->volume(), 1.f);

  sm->StopSound(GameSound::BGM);
  Seconds(1.1f);
  EXPECT_FALSE(sm->bgMusic->isPlaying());
}

TEST_F(Sound, MusicOffKeepsPlaySilentUntilTurnedOn) {
  // Must come before Build, whose first frame applies the stored settings.
  game::PlayerDataManager::SetMusicSetting(false);
  Build();
  sm->PlayFxSound(GameSound::BGM);
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(sm->bgMusic->volume(), 0.f);
  EXPECT_TRUE(sm->bgMusic->mute());
  // No frame runs after this, so the volume must jump to full at once instead of fading.
  sm->SettingMusic(true);
  EXPECT_FLOAT_EQ(sm->bgMusic->volume(), 1.f);
  EXPECT_FALSE(sm->bgMusic->mute());
}

TEST_F(Sound, FootstepsStartOnceAndUnsupportedValuesAreLogged) {
  Build();
  sm->PlayFootStep();
  sm->PlayFootStep();
  EXPECT_TRUE(sm->isPlayFootStep);
  EXPECT_TRUE(sm->fxSoundFootStep->isPlaying());
  sm->StopFootStep();
  EXPECT_FALSE(sm->fxSoundFootStep->isPlaying());

  eng::LogCapture log;
  sm->PlayFxSound(game::LevelResult::NotDecided);
  // This value and the undecided result above each log one error, giving the two counted below.
  sm->StopSound(GameSound::BGM_BONUS);
  EXPECT_EQ(log.CountContaining("out of range", eng::LogLevel::Error), 2u);
  sm->PlayFxSound(game::LevelResult::Win);
  EXPECT_TRUE(sm->fxSound->isPlaying());
}

}  // namespace
