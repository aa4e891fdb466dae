// The bot plays the shipped levels through the pointer, as a person does.
#include "BotFixture.h"

#include "game/data/PlayerDataManager.h"

namespace {

using game::bot::BotOptions;
using game::bot::Skill;

game::GameManager* Gm() { return game::GameManager::Instance(); }

TEST_F(BotGame, PerfectBotWinsLevelOneAtTheFirstAttempt) {
  Start();
  BotOptions o;
  game::bot::RunReport r = Play(o);
  ASSERT_EQ(r.attempts.size(), 1u) << ::testing::PrintToString(lines);
  const game::bot::AttemptRecord& a = r.attempts[0];
  EXPECT_TRUE(a.win);
  EXPECT_EQ(a.level, 1);
  EXPECT_EQ(a.kills, a.enemies);
  EXPECT_GE(a.shots, a.kills);
  // Level 1 ends in slow motion: the killing bullet flies under its camera
  // and the win follows its arrival.
  EXPECT_TRUE(a.slowMotionShown);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.levelsWonFirstAttempt, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("level 1: Win time=", 0), 0u) << lines[0];
  // The record has moved on as for a player who collected the coins.
  EXPECT_EQ(Gm()->CurrentLevel(), 2);
}

TEST_F(BotGame, ALostLevelIsRetriedAndTheRunStopsWhenTheTriesAreUsedUp) {
  Start();
  BotOptions o;
  o.tries = 2;
  o.passiveAttempts = 99;  // never fires: every attempt runs out of time
  game::bot::RunReport r = Play(o);
  ASSERT_EQ(r.attempts.size(), 2u) << ::testing::PrintToString(lines);
  for (int i = 0; i < 2; ++i) {
    const game::bot::AttemptRecord& a = r.attempts[static_cast<size_t>(i)];
    EXPECT_FALSE(a.win);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.attempt, i + 1);
    EXPECT_EQ(a.shots, 0);
    EXPECT_EQ(a.kills, 0);
    // Lost by the countdown: the attempt lasted the level's time limit.
    EXPECT_NEAR(a.time, 61.f, 2.f);
    EXPECT_EQ(lines[static_cast<size_t>(i)].rfind("level 1: Lose time=", 0), 0u) << lines[static_cast<size_t>(i)];
  }
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.levelsWon, 0);
  EXPECT_EQ(lines.back(), "summary: levels 1-1 won=0 first_attempt=0 attempts=2");
  // A loss leaves the record where it was.
  EXPECT_EQ(Gm()->CurrentLevel(), 1);
}

TEST_F(BotGame, ARetriedLevelIsWonAndCountsAsNoFirstAttemptWin) {
  Start();
  BotOptions o;
  o.tries = 3;
  o.passiveAttempts = 1;
  game::bot::RunReport r = Play(o);
  ASSERT_EQ(r.attempts.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_FALSE(r.attempts[0].win);
  EXPECT_TRUE(r.attempts[1].win);
  EXPECT_EQ(r.attempts[1].attempt, 2);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.levelsWonFirstAttempt, 0);
}

TEST_F(BotGame, ARunFromALaterLevelPlaysThatLevelsMap) {
  Start();
  BotOptions o;
  o.levelFrom = o.levelTo = 3;
  o.tries = 1;
  o.passiveAttempts = 99;
  game::bot::RunReport r = Play(o);
  ASSERT_EQ(r.attempts.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(r.attempts[0].level, 3);
  EXPECT_EQ(r.attempts[0].buildIndex, 3 + 3);  // normal level 1 is scene 4
  // The levels before count as reached: a win here would lead to level 4.
  EXPECT_EQ(game::PlayerDataManager::GetMaxLevelReached(), 3);
}

}  // namespace
