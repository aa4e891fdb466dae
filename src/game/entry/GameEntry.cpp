#include "game/entry/GameEntry.h"

#include "engine/core/Engine.h"
#include "engine/data/UserDataPath.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/ScreenOpener.h"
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
  const std::string data = eng::ResolveUserDataPath(options_.dataDir, content::kDataFolderName);
  rt.navCacheDir = data + "/navcache";
  rt.clipCacheDir = data + "/cache/sounds";
  rt.spriteCacheDir = data + "/cache/pictures";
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
  if (options_.beforeScene) options_.beforeScene(boot_->store.get());
  if (!engine_.LoadSceneImmediate(0)) {
    if (error) *error = "the main scene could not be built";
    return false;
  }
  return true;
}

std::vector<EntryScreen> GameEntry::OpenableScreens() {
  std::vector<EntryScreen> names;
  for (const OpenableScreen& s : game::OpenableScreens()) names.push_back({s.name, s.summary});
  return names;
}

void GameEntry::AfterFrame() {
  GameManager* gm = GameManager::Instance();
  const bool lobbyUp = gm && gm->CurrentLevelManager() && gm->IsLobbyState;
  if (!screenOpened_ && !options_.openScreen.empty() && lobbyUp) {
    if (UiController* ui = gm->GetUiController()) OpenScreen(options_.openScreen, *ui);
    screenOpened_ = true;
  }
  if (playStarted_ || options_.startLevel < 1) return;
  if (lobbyUp) {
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
