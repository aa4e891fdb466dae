// The real main scene and level files, started headless as the app does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/PlayerPrefs.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/UiController.h"

namespace {

namespace fs = std::filesystem;

class Boot : public ::testing::Test {
 protected:
  void Start(const std::string& assets = SHOOTER_SOURCE_DIR "/assets") {
    game::content::BootConfig cfg;
    cfg.assetsDir = assets;
    cfg.memoryStore = true;
    cfg.dataDir = (fs::temp_directory_path() / "shooter-e2e-data").string();
    boot = game::content::Boot(engine, cfg);
    ASSERT_TRUE(boot.ok) << boot.error;
    runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
    ASSERT_NE(engine.LoadSceneImmediate(0), nullptr);
  }
  void TearDown() override {
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
};

TEST_F(Boot, MainSceneReachesTheLobbyOverLevelOne) {
  Start();
  engine.RunFrames(5);
  game::GameManager* gm = game::GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  EXPECT_EQ(gm->CurrentLevelManager()->gameObject()->scene()->buildIndex(), 4);
  EXPECT_TRUE(gm->IsLobbyState);
  EXPECT_TRUE(gm->GetUiController()->UiMainLobby->IsShow());
  EXPECT_EQ(engine.sceneCountInBuildSettings(), 34);
}

TEST_F(Boot, ABrokenLevelFileIsReportedAndSkippedToAPlayableLevel) {
  fs::path dir = fs::temp_directory_path() / "shooter-broken-assets";
  fs::remove_all(dir);
  fs::copy(SHOOTER_SOURCE_DIR "/assets", dir, fs::copy_options::recursive);
  std::ofstream(dir / "levels" / "level_01.json") << "{\"objects\": [{\"template\": \"NoSuchMonster\"}]}";
  eng::LogCapture log;
  Start(dir.string());
  engine.RunFrames(5);
  game::GameManager* gm = game::GameManager::Instance();
  EXPECT_NE(gm->CurrentLevelManager(), nullptr) << "a lobby with no level and no Play button";
  EXPECT_EQ(gm->GetDataLevel().level, 2);
  EXPECT_EQ(gm->GameStateController()->GetCurrentState(), static_cast<int>(game::GameState::LOBBY));
  EXPECT_EQ(log.CountContaining("level_01.json", eng::LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("NoSuchMonster", eng::LogLevel::Error), 1u);
  EXPECT_EQ(log.CountContaining("skipping to the next level", eng::LogLevel::Error), 1u);
  fs::remove_all(dir);
}

TEST_F(Boot, AMalformedTableStopsTheStartNamingTheFile) {
  fs::path dir = fs::temp_directory_path() / "shooter-bad-table";
  fs::remove_all(dir);
  fs::copy(SHOOTER_SOURCE_DIR "/assets", dir, fs::copy_options::recursive);
  std::ofstream(dir / "tables" / "DataShopSkin.json") << "[1, 2";
  game::content::BootConfig cfg;
  cfg.assetsDir = dir.string();
  cfg.memoryStore = true;
  game::content::BootResult r = game::content::Boot(engine, cfg);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("DataShopSkin.json"), std::string::npos) << r.error;
  fs::remove_all(dir);
}

}  // namespace
