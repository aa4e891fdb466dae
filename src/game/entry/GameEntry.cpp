#include "game/entry/GameEntry.h"

#include "engine/core/Engine.h"
#include "engine/data/UserDataPath.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"

namespace game {

GameEntry::GameEntry(eng::Engine& engine, const EntryOptions& options) : engine_(engine), options_(options) {}

GameEntry::~GameEntry() = default;

bool GameEntry::Start(std::string* error) {
  content::BootConfig boot;
  boot.dataDir = options_.dataDir;
  boot.settingsFile = options_.settingsFile;
  boot.devices = options_.devices;
  boot_ = std::make_unique<content::BootResult>(content::Boot(engine_, boot));
  if (!boot_->ok) {
    if (error) *error = "start-up error: " + boot_->error;
    return false;
  }
  content::RuntimeOptions rt;
  rt.navCacheDir = eng::ResolveUserDataPath(options_.dataDir, content::kDataFolderName) + "/navcache";
  rt.audioDevice = options_.audioDevice;
  rt.drawUi = options_.drawUi;
  runtime_ = std::make_unique<content::Runtime>(engine_, rt);
  if (options_.startLevel >= 1) {
    // The live level record starts there; nothing is stored until play moves on.
    engine_.sceneLoaded().Add([level = options_.startLevel](eng::Scene* s) {
      if (s->buildIndex() != 0) return;
      if (auto* data = GameManager::Instance() ? GameManager::Instance()->GetPlayerDataManager() : nullptr)
        data->GetDataLevel().level = level;
    });
  }
  if (!engine_.LoadSceneImmediate(0)) {
    if (error) *error = "the main scene could not be built";
    return false;
  }
  return true;
}

void GameEntry::AfterFrame() {
  if (playStarted_ || options_.startLevel < 1) return;
  GameManager* gm = GameManager::Instance();
  if (gm && gm->CurrentLevelManager() && gm->IsLobbyState) {
    // As the lobby's play button does (it also closes the lobby).
    if (UiController* ui = gm->GetUiController(); ui && ui->UiMainLobby)
      ui->UiMainLobby->OnClickBtnPlay();
    else
      gm->StartCurrentLevel();
    playStarted_ = true;
  }
}

int GameEntry::Autoplay(const AutoplayOptions& options, const AutoplayFrameHook& hook) {
  return bot::RunAutoplay(engine_, *runtime_, options, hook);
}

int GameEntry::LevelCount() const {
  const GameManager* gm = GameManager::Instance();
  return gm ? engine_.sceneCountInBuildSettings() - gm->levelStartIndex : 0;
}

}  // namespace game
