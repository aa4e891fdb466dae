#pragma once
// The game as the app runs it headless (GameEntry with a data folder of its
// own: SQLite preferences, the navmesh, sound and picture caches, no UI
// drawing), for benchmarks that load its real levels.
#include <functional>
#include <memory>
#include <string>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/data/DataLevel.h"
#include "game/entry/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"
#include "platform/desktop/DesktopPlatform.h"

namespace bench {

class LevelGame {
 public:
  LevelGame() {
    eng::Random::InitState(1);
    game::EntryOptions o;
    o.platform = platform::DesktopPlatform::Factory();
    o.dataDir = ScratchDir() + "/data";
    o.drawUi = false;
    o.startupCover = false;
    entry_ = std::make_unique<game::GameEntry>(engine_, o);
    std::string error;
    ok_ = entry_->Start(&error) && RunUntil([this] { return LevelUp(); });
    if (auto* sounds = engine_.FindObjectOfType<game::SoundData>(true)) MakeClips(*sounds);
  }
  bool ok() const { return ok_; }
  eng::Engine& engine() { return engine_; }
  int framesToLobby() const { return framesToLobby_; }
  int levelCount() const { return entry_->LevelCount(); }
  static std::string NavCacheDir() { return ScratchDir() + "/data/navcache"; }
  static game::GameManager* gm() { return game::GameManager::Instance(); }

  // Clips are made on first play, once a run (a later run reads them from
  // its cache folder). Made here, so no level's figure holds the making of a
  // music track the run happened to play first in that level.
  static void MakeClips(const game::SoundData& d) {
    for (const auto* list : {&d.AudioBgs, &d.ListAudioCollects, &d.EnemyFootStepSounds, &d.GunSounds, &d.HostageDeath,
                             &d.AudioSingleKills, &d.AudioMultiKills, &d.AudioAttacks, &d.BreakableObjectSounds})
      for (const auto& c : *list)
        if (c) c->samples();
    for (const auto* c :
         {&d.AudioClickBtn, &d.AudioRevive, &d.AudioReward, &d.AudioSpinWheel, &d.AudioStartCrewmate,
          &d.AudioStartImpostor, &d.AudioWin, &d.AudioLose, &d.AudioLobby, &d.AudioOverTime, &d.AudioUpgradeFx,
          &d.AudioMineExplode, &d.ObjectExploded, &d.BuildingCollsionSound, &d.BulletExplosionSound, &d.EnemyDeathSound,
          &d.EnemyInjuredSound, &d.EnemyAttackSound, &d.BulletReloadSound})
      if (*c) (*c)->samples();
  }

  // The level is registered and its lobby is up.
  static bool LevelUp() {
    game::GameManager* g = gm();
    return g && g->CurrentLevelManager() && g->IsLobbyState && !g->IsLevelLoading();
  }

  bool RunUntil(const std::function<bool()>& done, int maxFrames = 60) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine_.Frame();
    return done();
  }

  // The whole start of a normal level as a player has it: the start request
  // (GameManager::LoadLevel), the frames until its lobby is up, the tap on
  // play and the first frame of play. False if any step never happened.
  bool PlayLevel(int level) {
    game::GameManager* g = gm();
    g->GetDataLevel().level = level;
    g->GetDataLevel().levelType = game::LevelType::NormalLevel;
    g->IsReplay = true;
    g->LoadLevel();
    int frames = 0;
    if (!RunUntil([&] { return ++frames, LevelUp(); })) return false;
    framesToLobby_ = frames - 1;
    game::UiController* ui = g->GetUiController();
    if (ui && ui->UiMainLobby) ui->UiMainLobby->OnClickBtnPlay();
    if (!g->IsStartGame) g->StartCurrentLevel();  // the button's tap guard held it back
    engine_.Frame();
    return g->IsStartGame;
  }

 private:
  eng::Engine engine_;
  std::unique_ptr<game::GameEntry> entry_;
  bool ok_ = false;
  int framesToLobby_ = 0;
};

}  // namespace bench
