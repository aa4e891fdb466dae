#include "game/content/Boot.h"

#include <cstdlib>
#include <filesystem>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Log.h"
#include "engine/data/DataDir.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/PreferenceStore.h"
#include "game/content/MainScene.h"
#include "game/data/GameTables.h"

namespace game::content {

std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("SHOOTER_ASSETS"); env && *env) return env;
#ifdef SHOOTER_ASSETS_DIR
  return SHOOTER_ASSETS_DIR;
#else
  return "assets";
#endif
}

BootResult Boot(eng::Engine& engine, const BootConfig& config) {
  BootResult r;
  std::string assets = config.assetsDir.empty() ? DefaultAssetsDir() : config.assetsDir;

  auto tables = std::make_shared<GameTables>();
  std::string error;
  if (!LoadTables(assets + "/tables", *tables, &error)) {
    r.error = error;
    return r;
  }

  if (config.memoryStore) {
    r.store = std::shared_ptr<eng::PreferenceStore>(eng::PreferenceStore::Open(eng::PreferenceStore::kMemoryPath));
  } else {
    std::string dir = eng::ResolveDataDir(config.dataDir);
    // A corrupt store is moved aside and replaced inside Open; only a folder
    // that cannot be written stops the start.
    r.store = std::shared_ptr<eng::PreferenceStore>(eng::PreferenceStore::Open(eng::PrefsPath(dir)));
  }
  if (!r.store) {
    r.error = "the preference store could not be opened";
    return r;
  }
  eng::PlayerPrefs::SetStore(r.store.get());

  // Every component type a level file may name.
  eng::RegisterAnimComponents();
  eng::RegisterAudioComponents();
  eng::RegisterNavComponents();
  eng::ui::RegisterUiComponents();

  MainSceneConfig main;
  main.tables = tables;
  main.assetsDir = assets;
  engine.SetBuildList(BuildList(main));
  r.ok = true;
  return r;
}

}  // namespace game::content
