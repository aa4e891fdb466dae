// The level's clock and play. A level left for the background is frozen
// until the player is back: no event of play happens while the app is away,
// the level's clock shows the same time on the return, and nothing has
// moved. And the clock starts only once the "NEW MONSTER!" card has gone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TempDir.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/combat/PlayerController.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/core/Trace.h"
#include "game/data/DataLevel.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace {

struct Frames : game::trace::Sink {
  std::vector<long long> stamped;
  void OnEvent(const game::trace::Event&) override { stamped.push_back(eng::Time::frameCount()); }
};

class PausedPlay : public ::testing::Test {
 protected:
  void TearDown() override {
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
  // The real game, its lobby over level `level`.
  void BootAt(int level) {
    game::content::BootConfig cfg;
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    cfg.memoryStore = true;
    cfg.dataDir = data.path.string();
    cfg.settingsText = R"({"network": {"reachability": "online"}})";
    boot = game::content::Boot(engine, cfg);
    ASSERT_TRUE(boot.ok) << boot.error;
    runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
    ASSERT_NE(engine.LoadSceneImmediate(0), nullptr);
    game::GameManager::Instance()->GetDataLevel().level = level;
    engine.RunFrames(5);
    ASSERT_NE(game::GameManager::Instance()->CurrentLevelManager(), nullptr);
  }
  TempDir data;
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
};

TEST_F(PausedPlay, ALevelLeftForTheBackgroundIsFrozenUntilThePlayerIsBack) {
  ASSERT_NO_FATAL_FAILURE(BootAt(3));
  game::GameManager* gm = game::GameManager::Instance();
  game::LevelManager* lm = gm->CurrentLevelManager();

  Frames trace;
  game::trace::ScopedSink listen(&trace);
  eng::AppLifecycle& life = engine.lifecycle();
  gm->StartCurrentLevel();
  // Play on until the app is not covered by anything for twelve seconds.
  int playing = 0;
  for (int i = 0; i < 60 * 60 && playing < 12 * 60; ++i) {
    engine.Frame();
    playing = life.paused() ? 0 : playing + 1;
  }
  ASSERT_EQ(playing, 12 * 60);
  ASSERT_TRUE(gm->IsStartGame);
  const int remain = gm->_remainTime;
  const double gameTime = engine.clock().time;
  std::vector<glm::vec3> where;
  for (auto& e : lm->EnenmyInLevelList) where.push_back(e->transform()->position());

  // Away for ten seconds, as a phone sends it: the focus first, then the pause.
  life.Apply({eng::AppChange::Kind::Focus, false});
  life.Apply({eng::AppChange::Kind::Background, true});
  const long long awayFrame = engine.clock().frameCount;
  trace.stamped.clear();
  engine.RunFrames(600);
  EXPECT_TRUE(trace.stamped.empty()) << "an event at frame " << trace.stamped.front() << " while away since "
                                     << awayFrame;
  EXPECT_EQ(gm->_remainTime, remain);
  EXPECT_EQ(engine.clock().time, gameTime);
  for (size_t i = 0; i < where.size(); ++i)
    EXPECT_EQ(lm->EnenmyInLevelList[i]->transform()->position(), where[i]) << "monster " << i + 1 << " moved";

  life.Apply({eng::AppChange::Kind::Background, false});
  life.Apply({eng::AppChange::Kind::Focus, true});
  EXPECT_EQ(gm->_remainTime, remain);
  // Whatever covers the return (an app-open ad), the clock runs only in the
  // frames the app is not paused.
  int back = 0;
  for (int i = 0; i < 30 * 60 && back < 3 * 60; ++i) {
    engine.Frame();
    back += life.paused() ? 0 : 1;
  }
  ASSERT_EQ(back, 3 * 60);
  EXPECT_NEAR(engine.clock().time - gameTime, 3.0, 1e-6);
  EXPECT_NEAR(gm->_remainTime, remain - 3, 1);
}

// Level 4 brings a new monster: its card covers the scene for a while, and
// the clock waits for it to go.
TEST_F(PausedPlay, TheClockStartsWhenTheNewMonsterCardGoes) {
  ASSERT_NO_FATAL_FAILURE(BootAt(4));
  game::GameManager* gm = game::GameManager::Instance();
  game::LevelManager* lm = gm->CurrentLevelManager();
  ASSERT_TRUE(lm->IsShowWarning);
  eng::AppLifecycle& life = engine.lifecycle();
  gm->StartCurrentLevel();
  engine.Frame();
  game::PlayerController* player = gm->GetPlayerController();
  ASSERT_TRUE(player->IsShowEnemyPopup) << "the card is up";
  int cardFrames = 0;
  for (int i = 0; i < 60 * 60 && player->IsShowEnemyPopup; ++i) {
    engine.Frame();
    cardFrames += life.paused() ? 0 : 1;
    ASSERT_EQ(gm->_remainTime, lm->TimeLimit) << "the clock ran under the card";
  }
  EXPECT_FALSE(player->IsShowEnemyPopup);
  EXPECT_GT(cardFrames, 60) << "the card stays more than a second";
  // Then it runs: three seconds of play take three seconds off.
  int playing = 0;
  for (int i = 0; i < 60 * 60 && playing < 3 * 60; ++i) {
    engine.Frame();
    playing += life.paused() ? 0 : 1;
  }
  EXPECT_NEAR(gm->_remainTime, lm->TimeLimit - 3, 1);
}

}  // namespace
