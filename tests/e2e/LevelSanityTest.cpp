// Every level of the build, played for its first seconds with nobody
// shooting: nothing may die before the monsters have even reached anyone.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace {

namespace fs = std::filesystem;

class FirstSeconds : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
};

TEST_P(FirstSeconds, NobodyDiesInTheFirstTwoSeconds) {
  game::content::BootConfig cfg;
  cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
  cfg.memoryStore = true;
  cfg.dataDir = (fs::temp_directory_path() / "shooter-e2e-sanity").string();
  cfg.settingsText = R"({"network": {"reachability": "online"}})";
  boot = game::content::Boot(engine, cfg);
  ASSERT_TRUE(boot.ok) << boot.error;
  runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
  ASSERT_NE(engine.LoadSceneImmediate(0), nullptr);
  game::GameManager* gm = game::GameManager::Instance();
  gm->GetDataLevel().level = GetParam();
  engine.RunFrames(5);
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  game::LevelManager* lm = gm->CurrentLevelManager();
  gm->StartCurrentLevel();
  const int hostages = lm->HostageAmount, monsters = lm->EnemyAmount;
  engine.RunFrames(120);
  std::string dead;
  for (auto& h : lm->HostageInLevelList)
    if (h && h->isDieState()) {
      glm::vec3 p = h->transform()->position();
      dead += h->gameObject()->name + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
              std::to_string(p.z) + ") ";
    }
  EXPECT_EQ(lm->HostageAmount, hostages) << "level " << GetParam() << ": " << dead;
  EXPECT_EQ(lm->EnemyAmount, monsters) << "level " << GetParam();
  EXPECT_EQ(lm->Result(), game::LevelResult::NotDecided);
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstSeconds, ::testing::Range(1, 31));

}  // namespace
