// Every level of the build, played for its first seconds with nobody
// shooting: nothing may die before the monsters have even reached anyone.
#include <gtest/gtest.h>

#include "GameRig.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace {

// Boots the game once per level number and compares the hostage and monster counts read just after
// the start with those 120 frames later, so a level that loses someone unprompted fails under its
// own number.
class FirstSeconds : public ::testing::TestWithParam<int>, public rig::GameRig {};

TEST_P(FirstSeconds, NobodyDiesInTheFirstTwoSeconds) {
  rig::BootOptions o;
  o.settingsText = R"({"network": {"reachability": "online"}})";
  ASSERT_TRUE(BootGame(o));
  gm = game::GameManager::Instance();
  gm->GetDataLevel().level = GetParam();
  // The level number is written before these frames, which give the game time to bring up the
  // level manager checked next.
  engine.RunFrames(5);
  ASSERT_NE(gm->CurrentLevelManager(), nullptr);
  game::LevelManager* lm = gm->CurrentLevelManager();
  gm->StartCurrentLevel();
  const int hostages = lm->HostageAmount, monsters = lm->EnemyAmount;
  // At 60 frames a second, 120 frames are the two seconds of the test's name.
  engine.RunFrames(120);
  std::string dead;
  // Only feeds the failure message; the verdict rests on the counts.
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

// Range leaves out its end, so this runs levels 1 to 30.
INSTANTIATE_TEST_SUITE_P(Levels, FirstSeconds, ::testing::Range(1, 31));

}  // namespace
