// The real main scene and level files, started headless as the app does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DesktopServices.h"
#include "GameRig.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/UiController.h"

namespace {

namespace fs = std::filesystem;

// Joins a gtest fixture with the rig that boots the game. Booting is left to each test instead of
// a SetUp, so a test can first damage its assets or change the options.
class Boot : public ::testing::Test, public rig::GameRig {
 protected:
  // A failed assertion in here leaves only Start; the calling test is marked failed but runs on.
  void Start(const std::string& assets = SHOOTER_SOURCE_DIR "/assets") {
    rig::BootOptions o;
    o.assetsDir = assets;
    ASSERT_TRUE(BootGame(o));
  }
  // A copy of the shipped assets in a folder of the test's own.
  fs::path CopyOfAssets() {
    fs::path dir = assetsCopy.path / "assets";
    fs::copy(SHOOTER_SOURCE_DIR "/assets", dir, fs::copy_options::recursive);
    return dir;
  }
  // A member, not a local of CopyOfAssets, so the folder outlasts that call and is still there
  // while the game loads from it.
  TempDir assetsCopy;
};

TEST_F(Boot, MainSceneReachesTheLobbyOverLevelOne) {
  Start();
  engine.RunFrames(5);
  gm = game::GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  EXPECT_EQ(gm->CurrentLevelManager()->gameObject()->scene()->buildIndex(), 4);
  EXPECT_TRUE(gm->IsLobbyState);
  EXPECT_TRUE(gm->GetUiController()->UiMainLobby->IsShow());
  EXPECT_EQ(engine.sceneCountInBuildSettings(), 34);
}

TEST_F(Boot, ABrokenLevelFileIsReportedAndSkippedToAPlayableLevel) {
  fs::path dir = CopyOfAssets();
  // The temporary stream closes at the end of this statement, so the broken file is complete on
  // disk before Start reads it. The JSON itself is well formed; only the template name is unknown.
  std::ofstream(dir / "levels" / "level_01.json") << "{\"objects\": [{\"template\": \"NoSuchMonster\"}]}";
  // Set up before Start so that it also catches what is logged during the boot.
  eng::LogCapture log;
  Start(dir.string());
  engine.RunFrames(5);
  gm = game::GameManager::Instance();
  EXPECT_NE(gm->CurrentLevelManager(), nullptr) << "a lobby with no level and no Play button";
  // Level 1 is the broken one, so the game must have moved on to level 2.
  EXPECT_EQ(gm->GetDataLevel().level, 2);
  EXPECT_EQ(gm->GameStateController()->GetCurrentState(), static_cast<int>(game::GameState::LOBBY));
  // Exact counts: a load retried each frame would repeat these errors and fail here.
  EXPECT_EQ(log.CountContaining("level_01.json", eng::LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("NoSuchMonster", eng::LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("skipping to the next level", eng::LogLevel::Error), 1u);
}

TEST_F(Boot, ADamagedNavmeshCacheFileIsRebuiltWithOneWarningAndTheLevelStillLoads) {
  rig::BootOptions o;
  // A cache folder inside the test's own data directory, so the single file expected below is the
  // one this boot wrote.
  o.runtime.navCacheDir = (dataDir.path / "navcache").string();
  ASSERT_TRUE(BootGame(o));
  engine.RunFrames(5);
  gm = game::GameManager::Instance();
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  std::vector<fs::path> files(fs::directory_iterator(o.runtime.navCacheDir), fs::directory_iterator());
  ASSERT_EQ(files.size(), 1u) << "level 1's navmesh was cached";
  const fs::path file = files[0];
  const auto size = fs::file_size(file);
  // Half a file still exists and opens, so this exercises the damaged case and not the missing
  // one.
  fs::resize_file(file, size / 2);

  // Loads the current level again as a replay and runs frames until its manager is there. The
  // limit of 20 frames makes a load that never ends fail the checks instead of hanging the test.
  auto reload = [&] {
    gm->IsReplay = true;
    gm->LoadLevel();
    for (int i = 0; i < 20 && (gm->IsLevelLoading() || !gm->CurrentLevelManager()); ++i) engine.Frame();
  };
  eng::LogCapture log;
  reload();
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  EXPECT_TRUE(gm->IsLobbyState);
  ASSERT_NE(eng::NavMeshSystem::Instance(), nullptr);
  EXPECT_NE(eng::NavMeshSystem::Instance()->navMesh(), nullptr) << "baked afresh";
  EXPECT_EQ(log.CountContaining(file.filename().string(), eng::LogLevel::Warning), 1u);
  // Back to the size noted before the cut, under the same name.
  EXPECT_EQ(fs::file_size(file), size) << "rebuilt in place";

  // Drops the first reload's warning, so the zero below speaks for the second reload alone.
  log.Clear();
  reload();
  EXPECT_EQ(log.CountContaining(file.filename().string(), eng::LogLevel::Warning), 0u) << "the rebuilt file reads";
}

TEST_F(Boot, AMalformedTableStopsTheStartNamingTheFile) {
  fs::path dir = CopyOfAssets();
  // The array is never closed, so the table cannot be parsed.
  std::ofstream(dir / "tables" / "DataShopSkin.json") << "[1, 2";
  game::content::BootConfig cfg;
  cfg.platform = rig::DesktopServices();
  cfg.assetsDir = dir.string();
  cfg.memoryStore = true;
  cfg.dataDir = dataDir.path.string();
  // Boot is called directly, not through Start, because the test expects a failure and needs the
  // result's error text.
  game::content::BootResult r = game::content::Boot(engine, cfg);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("DataShopSkin.json"), std::string::npos) << r.error;
}

}  // namespace
