/*
 * Drives a whole game through its rig and checks the path from lobby to play to end screen, then
 * the choice of the next level. Tests wait for a level, start it, and advance time by frames or
 * seconds before reading game state, level result and screens. The level manager holds the result,
 * the game manager the state and the level record, so many tests check both. The last groups feed
 * unusual level records and a scene that cannot load, and expect a playable level all the same.
 */
#include "GameRig.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataLevel.h"

namespace flowtest {
namespace {

using game::GameState;
using game::LevelResult;

class GameFlow : public rig::GameTest {};

TEST_F(GameFlow, FreshInstallLoadsNormalLevelOneIntoTheLobby) {
  // Levels load over several frames, and CurrentLevelManager is used below, so tests wait here
  // first.
  WaitForLevel();
  // The level is the second loaded scene. Normal levels sit at level number plus 3, so level 1 has
  // build index 4.
  EXPECT_EQ(engine.GetSceneAt(1)->buildIndex(), 4);
  EXPECT_EQ(State(), static_cast<int>(GameState::LOBBY));
  EXPECT_TRUE(gm->IsLobbyState);
  EXPECT_FALSE(gm->IsLevelLoading());
  EXPECT_FALSE(ui->Loading->activeSelf());
  EXPECT_TRUE(ui->UiMainLobby->IsShow());
  // A fresh load of a level below 20 takes a second off the saved limit.
  EXPECT_EQ(gm->CurrentLevelManager()->TimeLimit, 60);
  // The lowered limit, 61 - 1 = 60, is also written back to the store.
  EXPECT_EQ(data->GetTime(), 60);
  // The first level's hint shows in its lobby and goes with it, even when
  // play starts at another level (a start option, the bot's range).
  EXPECT_TRUE(top->tutUI->activeSelf());
  gm->GetDataLevel().level = 20;
  gm->StartCurrentLevel();
  EXPECT_FALSE(top->tutUI->activeSelf());
}

TEST_F(GameFlow, CountdownShowsEverySecondThenLosesOneSecondAfterZero) {
  WaitForLevel();
  // Set before the start, because the countdown begins from this value. 61 makes both the minutes
  // and the seconds visible.
  gm->CurrentLevelManager()->TimeLimit = 61;
  gm->StartCurrentLevel();
  EXPECT_EQ(State(), static_cast<int>(GameState::IN_GAME));
  EXPECT_TRUE(gm->IsStartGame);
  EXPECT_EQ(top->InfoText(0), "01:01");
  Seconds(1.f);
  EXPECT_EQ(top->InfoText(0), "01:00");
  Seconds(50.f);
  EXPECT_EQ(top->InfoText(0), "00:10");
  // 61 - 1 - 50 leaves 10 seconds, and the clock is flickering by then.
  EXPECT_TRUE(top->flicking());
  Seconds(10.f);
  EXPECT_EQ(top->InfoText(0), "00:00");
  // Reaching zero does not lose yet; the result falls one second later.
  EXPECT_EQ(gm->CurrentLevelManager()->Result(), LevelResult::NotDecided);
  Seconds(1.f);
  EXPECT_EQ(gm->CurrentLevelManager()->Result(), LevelResult::Lose);
  // The result comes first, and the end state and lose screen follow after a short delay.
  Seconds(0.6f);
  EXPECT_EQ(State(), static_cast<int>(GameState::END_GAME));
  EXPECT_TRUE(ui->UiLose->IsShow());
  EXPECT_FALSE(gm->IsStartGame);
}

TEST_F(GameFlow, AShotInFlightSuppressesTheLossByTime) {
  WaitForLevel();
  gm->CurrentLevelManager()->TimeLimit = 2;
  gm->StartCurrentLevel();
  // The clock reached zero at 2 s and the loss is due at 3 s, so a shot from 2.5 s to 4.5 s covers
  // that moment.
  Seconds(2.5f);
  player->IsShooting = true;
  Seconds(2.f);
  player->IsShooting = false;
  // Five more seconds after the shot show that the loss is dropped, not just put off.
  Seconds(5.f);
  EXPECT_EQ(gm->CurrentLevelManager()->Result(), LevelResult::NotDecided);
  EXPECT_EQ(State(), static_cast<int>(GameState::IN_GAME));
}

TEST_F(GameFlow, TwoEndGameCallsGiveOneEndGameWithTheFirstResult) {
  WaitForLevel();
  gm->StartCurrentLevel();
  game::LevelManager* lm = gm->CurrentLevelManager();
  lm->EndGame(LevelResult::Win);
  // A few frames only, so the second call comes soon after the first, ahead of the longer wait for
  // the end screen.
  Frames(6);
  lm->EndGame(LevelResult::Lose);
  Seconds(1.f);
  EXPECT_EQ(lm->Result(), LevelResult::Win);
  EXPECT_EQ(State(), static_cast<int>(GameState::END_GAME));
  EXPECT_TRUE(ui->UiWin->IsShow());
  EXPECT_FALSE(ui->UiLose->IsShow());
}

TEST_F(GameFlow, WinsPayFiveHundredThenFiftyMoreAndAdvanceTheRecord) {
  std::vector<int> paid;
  for (int round = 0; round < 3; ++round) {
    WaitForLevel();
    gm->StartCurrentLevel();
    if (round == 1) {  // a loss in between changes nothing
      gm->CurrentLevelManager()->EndGame(LevelResult::Lose);
      Seconds(1.f);
      // The lost level is loaded again as a replay, so the record still moves only with the wins.
      gm->IsReplay = true;
      gm->LoadLevel();
      WaitForLevel();
      gm->StartCurrentLevel();
    }
    gm->CurrentLevelManager()->EndGame(LevelResult::Win);
    Seconds(1.f);
    paid.push_back(ui->UiWin->gold);
    ui->UiWin->Show(false, true);
    gm->LoadLevel();
  }
  // The first win pays 500 and each later one 50 more; the loss in round 1 neither raises nor
  // resets this. Three wins take the level from 1 to 4.
  EXPECT_EQ(paid, (std::vector<int>{500, 550, 600}));
  EXPECT_EQ(gm->GetDataLevel().level, 4);
  EXPECT_EQ(gm->GetDataLevel().displayLevel, 4);
  EXPECT_EQ(data->GetMaxLevelReached(), 4);
}

// A bonus stored near the int limit stops there: one more win wrapped it to
// -2147483646 and paid a negative amount.
TEST_F(GameFlow, AWinOnABonusNearTheIntLimitStopsAtTheLimit) {
  // This is 47 below INT_MAX, so one step of 50 would pass the limit.
  game::PlayerDataManager::SetCoinOffSet(2147483600);
  WaitForLevel();
  gm->StartCurrentLevel();
  gm->CurrentLevelManager()->EndGame(LevelResult::Win);
  Seconds(1.f);
  EXPECT_EQ(ui->UiWin->gold, INT_MAX);
  EXPECT_EQ(game::PlayerDataManager::GetCoinOffSet(), INT_MAX);
}

TEST_F(GameFlow, ReviveRestartsTheCountdownFromTheFullLimit) {
  WaitForLevel();
  gm->CurrentLevelManager()->TimeLimit = 30;
  gm->StartCurrentLevel();
  Seconds(10.f);
  gm->CurrentLevelManager()->EndGame(LevelResult::Lose);
  Seconds(1.f);
  gm->Revive();
  EXPECT_EQ(State(), static_cast<int>(GameState::REVIVE));
  // 20 seconds were left at the loss, but the clock shows the full 30 again.
  EXPECT_EQ(top->InfoText(0), "00:30");
  // The result has to be cleared, since the first decided result stands and a later win or loss
  // would be ignored.
  EXPECT_EQ(gm->CurrentLevelManager()->Result(), LevelResult::NotDecided);
  EXPECT_TRUE(gm->IsStartGame);
}

TEST_F(GameFlow, PauseAndResume) {
  WaitForLevel();
  // The test supplies its own joystick object, so that its active state can be followed through
  // pause and resume.
  ui->ObjJoyStick = eng::NewObject("Movement");
  gm->Pause();
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_FALSE(ui->ObjJoyStick->activeSelf());
  gm->Resume();
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FALSE(ui->ObjJoyStick->activeSelf()) << "the lobby keeps the joystick off";
  gm->StartCurrentLevel();
  gm->Pause();
  gm->Resume();
  // Resume brings the joystick back only when a level is in play.
  EXPECT_TRUE(ui->ObjJoyStick->activeSelf());
}

TEST_F(GameFlow, LobbySweepsPooledObjects) {
  WaitForLevel();
  auto* storage = game::PrefabStorage::Instance();
  // Parented under the storage, where the sweep looks for objects.
  eng::Ref<eng::GameObject> bullet = eng::NewObject("Bullet", storage->transform());
  gm->StartCurrentLevel();
  gm->IsReplay = true;
  gm->LoadLevel();
  WaitForLevel();
  Frames(1);
  // The reference turns false once its object is destroyed, so this tells destruction from mere
  // hiding.
  EXPECT_FALSE(bullet);
  EXPECT_EQ(storage->transform()->childCount(), 0);
}

class Progression : public rig::GameTest {};

TEST_F(Progression, ReplayLoopAfterTheLastLevel) {
  WaitForLevel();
  // A fixed seed makes the shuffles repeatable, so the comparison of the two cycles cannot fail by
  // chance.
  eng::Random::InitState(3);
  data->SetMaxLevelReached(30);
  std::vector<int> first, second;
  for (int i = 0; i < 10; ++i) first.push_back(gm->GetNextNormalLevel());
  for (int i = 0; i < 10; ++i) second.push_back(gm->GetNextNormalLevel());
  for (auto* cycle : {&first, &second}) {
    // Each ten calls form a cycle: levels 21 to 29 in shuffled order, then 30. The last entry is
    // therefore left out before sorting.
    EXPECT_EQ(cycle->back(), 30);
    std::vector<int> sorted(cycle->begin(), cycle->end() - 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29}));
  }
  EXPECT_NE(first, second) << "each cycle is shuffled anew";
}

TEST_F(Progression, BuildIndexOfEachRecordType) {
  WaitForLevel();
  struct Case {
    game::LevelType type;
    int level;
    // The cases show the scene order: bonus levels 1 and 2 at their own number, the tutorial at 3,
    // normal levels from 4 (level 1) to 33 (level 30).
    int index;
  } cases[] = {{game::LevelType::NormalLevel, 1, 4},
               {game::LevelType::NormalLevel, 30, 33},
               {game::LevelType::Tutorial, 1, 3},
               {game::LevelType::Bonus, 2, 2}};
  for (auto& c : cases) {
    game::DataLevel d;
    d.levelType = c.type;
    d.level = c.level;
    EXPECT_EQ(gm->GetCurrentLevelBuildIndex(d), c.index);
  }
  game::DataLevel tut;
  tut.levelType = game::LevelType::Tutorial;
  gm->IncreaseLevel(tut);
  EXPECT_EQ(tut.levelType, game::LevelType::NormalLevel);
  EXPECT_EQ(tut.level, 1) << "the last tutorial scene leads to normal level 1";
  game::DataLevel bonus;
  bonus.levelType = game::LevelType::Bonus;
  bonus.level = 2;
  gm->IncreaseLevel(bonus);
  // Leaving the last bonus level sets the countdown to the next bonus to 5 and goes back to normal
  // levels.
  EXPECT_EQ(bonus.bonusStepInterstitialIndex, 0);
  EXPECT_EQ(bonus.levelCountToBonus, 5);
  EXPECT_EQ(bonus.levelType, game::LevelType::NormalLevel);
}

TEST_F(Progression, UnknownLevelTypeIsReadAsNormal) {
  WaitForLevel();
  eng::LogCapture log;
  game::DataLevel d;
  // 7 names no level type. Read as normal, level 3 gives index 3 + 3 = 6, with one error logged.
  d.levelType = static_cast<game::LevelType>(7);
  d.level = 3;
  EXPECT_EQ(gm->GetCurrentLevelBuildIndex(d), 6);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
}

// Stored records no play writes: each reads as the nearest level the build
// has, with one log line, and never recurses or overflows.
TEST_F(Progression, OutOfRangeStoredLevelsReadAsTheNearestValidLevel) {
  WaitForLevel();
  struct Case {
    game::LevelType type;
    int level;
    int index;
  } cases[] = {{game::LevelType::Tutorial, -3, 3},  // recursed until the stack overflowed
               {game::LevelType::Tutorial, INT_MIN, 3},
               {game::LevelType::NormalLevel, 99999, 33},  // left a lobby with no level
               {game::LevelType::NormalLevel, INT_MAX, 33},
               {game::LevelType::NormalLevel, 0, 4},
               {game::LevelType::Bonus, -50, 1},
               {game::LevelType::Bonus, 9, 2}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.level);
    // A new capture per case, so the count of one applies to that case alone.
    eng::LogCapture log;
    game::DataLevel d;
    d.levelType = c.type;
    d.level = c.level;
    EXPECT_EQ(gm->GetCurrentLevelBuildIndex(d), c.index);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
  }
}

class BrokenLevel : public rig::GameTest {
 protected:
  void SetUp() override {
    // The option has to be set before StartGame, so this is done in SetUp and not in the test
    // body.
    options.brokenScene = 4;  // normal level 1, where a fresh install starts
    StartGame();
  }
};

TEST_F(BrokenLevel, IsReportedAndSkippedSoTheLobbyHasALevel) {
  eng::LogCapture log;
  // The frame limit turns a level that never loads into a failed assertion instead of an endless
  // loop.
  for (int i = 0; i < 10 && !gm->CurrentLevelManager(); ++i) engine.Frame();
  ASSERT_NE(gm->CurrentLevelManager(), nullptr) << "a dead lobby";
  // Skipping moves the record itself on from level 1 to 2, so the next start does not meet the
  // broken scene again.
  EXPECT_EQ(gm->GetDataLevel().level, 2);
  EXPECT_EQ(log.CountContaining("build index 4 cannot be loaded", eng::LogLevel::Error), 1u);
  EXPECT_TRUE(gm->IsLobbyState);
}

}  // namespace
}  // namespace flowtest
