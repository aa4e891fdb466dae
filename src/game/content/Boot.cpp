#include "game/content/Boot.h"

#include <cstdlib>
#include <filesystem>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/LogFile.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/UserDataPath.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSystem.h"
#include "game/content/MainScene.h"
#include "game/content/SkinModels.h"
#include "game/data/GameTables.h"
#include "game/ui/PopupDialogCanvas.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game::content {

std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("SHOOTER_ASSETS"); env && *env) return env;
#ifdef SHOOTER_ASSETS_DIR
  return SHOOTER_ASSETS_DIR;
#else
  return "assets";
#endif
}

namespace {
struct NotSavedNotice {
  bool due = false;
  bool shown = false;
  void TryShow() {
    if (!due || shown || !PopupDialogCanvas::Instantiated()) return;
    if (PopupDialogCanvas* dialog = PopupDialogCanvas::Instance()) {
      dialog->Show(kProgressNotSavedText);
      shown = true;
    }
  }
};
}  // namespace

BootResult Boot(eng::Engine& engine, const BootConfig& config) {
  BootResult r;
  std::string assets = config.assetsDir.empty() ? DefaultAssetsDir() : config.assetsDir;

  platform::PlatformSettings settings;
  platform::SettingsStatus st = platform::LoadStartupSettings(assets, config.settingsFile, settings);
  if (st && !config.settingsText.empty())
    st = platform::LoadSettingsText(config.settingsText, "test settings", settings);
  if (!st) {
    r.error = st.error;
    return r;
  }

  auto tables = std::make_shared<GameTables>();
  std::string error;
  if (!LoadTables(assets + "/tables", *tables, &error) ||
      !CheckSkinModels(tables->DataShopSkin, assets + "/tables/DataShopSkin.json", &error)) {
    r.error = error;
    return r;
  }

  std::string dataDir = eng::ResolveUserDataPath(config.dataDir, kDataFolderName);
  if (!config.memoryStore) {
    // The log goes to the data folder (the game switches printing off), so
    // a fault on a player's device leaves a trace.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    r.logFile = std::make_shared<eng::LogFile>(dataDir + "/shooter.log");
  }
  if (config.memoryStore) {
    r.store = std::shared_ptr<eng::PreferenceStore>(eng::PreferenceStore::Open(eng::PreferenceStore::kMemoryPath));
  } else {
    const std::string& dir = dataDir;
    // A corrupt store is moved aside and replaced inside Open; only a folder
    // that cannot be written stops the start.
    r.store = std::shared_ptr<eng::PreferenceStore>(eng::PreferenceStore::Open(eng::PrefsPath(dir)));
  }
  // A store that cannot be written keeps values for this run only; the open
  // has logged why, and the game still starts.
  eng::PlayerPrefs::SetStore(r.store.get());
  // The player is told once per run, in the message dialog, when progress
  // cannot be saved (a full disk, a read-only folder); the store keeps
  // retrying, and the dialog shows as soon as the main scene has one.
  auto notSaved = std::make_shared<NotSavedNotice>();
  notSaved->due = !config.memoryStore && r.store->memoryOnly();
  r.store->SetWriteFailureHandler([notSaved](const eng::StoreStatus&) {
    notSaved->due = true;
    notSaved->TryShow();
  });
  // Scene loads are quiet moments to fold the write-ahead log back in.
  engine.sceneLoaded().Add([notSaved](eng::Scene*) {
    eng::PlayerPrefs::Save();
    notSaved->TryShow();
  });

  // Every component type a level file may name.
  eng::RegisterAnimComponents();
  eng::RegisterAudioComponents();
  eng::RegisterNavComponents();
  eng::RegisterPhysicsComponents();
  eng::ui::RegisterUiComponents();

  // The outside services, before scene 0 starts.
  if (config.platform) r.services = config.platform(engine, settings, dataDir);
  if (r.services) platform::Platform::Install(r.services->services());

  MainSceneConfig main;
  main.tables = tables;
  main.assetsDir = assets;
  main.startupCover = config.startupCover;
  engine.SetBuildList(BuildList(main));
  r.ok = true;
  return r;
}

}  // namespace game::content
