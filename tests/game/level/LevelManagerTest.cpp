/*
 * Loads generated levels through the game's own level flow and checks the monster count, hostage
 * range, damage, time limit, throwers and revive counters. The fixture hands each LevelManager its
 * layouts and templates through the options.levelSetup hook, which is set before GameTest::SetUp.
 * StartAtLevel stores a level number and reloads, so tests fetch CurrentLevelManager again after a
 * load. The two generation tests seed eng::Random first, so their draws repeat from run to run.
 */
#include "GameRig.h"

#include <set>

#include "engine/core/Random.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/EnemyKinds.h"
#include "game/data/DataLevel.h"
#include "game/level/DataMapTranform.h"

namespace leveltest {
namespace {

using game::LevelResult;

// Generated levels: level 21 and up, a layout with enough points, one
// template per kind.
class Generator : public rig::GameTest {
 protected:
  void SetUp() override {
    // The lambda reads the fixture's members when it runs, not when it is set. Templates created
    // after GameTest::SetUp and a topic changed by a test therefore reach the next load.
    options.levelSetup = [this](game::LevelManager& lm, int) {
      lm.skyboxTopic = topic;
      auto* layoutGo = eng::NewObject("Layouts");
      for (int t = 0; t < 3; ++t) {
        auto* layout = eng::NewObject("Layout", &layoutGo->transform())->AddComponent<game::DataMapTranform>();
        // Points stand 4 apart along x on a line of fixed z: five enemy points give x = 0, 4, 8,
        // 12 and 16 at z = 40.
        auto points = [&](std::vector<eng::Ref<eng::Transform>>& list, int n, float z) {
          for (int i = 0; i < n; ++i) {
            auto* p = eng::NewObject("P", layout->transform());
            p->transform().SetPosition({static_cast<float>(i) * 4.f, 0, z});
            list.push_back(&p->transform());
          }
        };
        points(layout->EnemyTransformData, 5, 40);
        points(layout->HostageTransformData, 7, 20);
        points(layout->BuildingTransformData, 24, 60);
        // Five targets are just enough for the largest count of five monsters to have one each.
        points(layout->EnemyTargetData, 5, 30);
        points(layout->HostageTargetData, 2, 10);
        lm.dataMapTranforms.push_back(layout);
      }
      lm.EnemyData = templates;
      lm.HostageData = {hostageTemplate};
      lm.BuildingData = {buildingTemplate};
    };
    GameTest::SetUp();
    // Templates live outside every scene.
    auto enemy = [&](auto* kind, const char* name) {
      // The pointer passed as kind is null and is never dereferenced; it only carries the
      // component type into the generic lambda.
      auto* t = eng::NewTemplate(name);
      using K = std::remove_pointer_t<decltype(kind)>;
      t->AddComponent<K>();
      templates.push_back(t);
    };
    enemy(static_cast<game::Vezor*>(nullptr), "Vezor");
    // A second template of the same kind, told apart by its name. The order of these calls
    // matters, because the thrower test separates the first Vezor from the second.
    enemy(static_cast<game::Vezor*>(nullptr), "Vezor2");
    enemy(static_cast<game::Titan*>(nullptr), "Titan");
    hostageTemplate = eng::NewTemplate("Hostage");
    hostageTemplate->AddComponent<game::BaseHostage>();
    buildingTemplate = eng::NewTemplate("Building");
  }
  void StartAtLevel(int level) {
    game::DataLevel& d = data->GetDataLevel();
    d.level = level;
    data->SetDataLevel(d);
    gm->LoadLevel();
    WaitForLevel();
  }
  game::SkyboxTopic topic = game::SkyboxTopic::CrowdCity;
  std::vector<eng::Ref<eng::GameObject>> templates;
  eng::GameObject* hostageTemplate = nullptr;
  eng::GameObject* buildingTemplate = nullptr;
};

TEST_F(Generator, CountBagUsesTwoToFiveOnceEachAndTimeGrowsWithMonsters) {
  eng::Random::InitState(11);
  WaitForLevel();
  std::multiset<int> counts;
  for (int round = 0; round < 4; ++round) {
    gm->IsReplay = true;  // keep the saved time out of it
    StartAtLevel(21);
    game::LevelManager* lm = gm->CurrentLevelManager();
    counts.insert(lm->EnemyAmount);
    EXPECT_EQ(static_cast<int>(lm->EnenmyInLevelList.size()), lm->EnemyAmount);
    EXPECT_GE(lm->HostageAmount, 5);
    EXPECT_LE(lm->HostageAmount, 7);
    EXPECT_GE(lm->DamageNormalBullet, 25);
    EXPECT_LE(lm->DamageNormalBullet, 34);
    // Two or fewer monsters get the plain 30. Three give 15 * 3 - 30 = 15, so 45; four give 60 and
    // five give 75.
    int extra = lm->EnemyAmount >= 3 ? 15 * lm->EnemyAmount - 30 : 0;
    EXPECT_EQ(lm->TimeLimit, 30 + extra) << lm->EnemyAmount << " monsters";
    // Targets are not shared between monsters.
    std::set<eng::Transform*> targets;
    // The set merges equal pointers, so matching sizes mean that no two monsters share a
    // destination.
    for (auto& e : lm->EnenmyInLevelList) targets.insert(e->destination.get());
    EXPECT_EQ(targets.size(), lm->EnenmyInLevelList.size());
    // The copies belong to the level scene.
    for (auto& e : lm->EnenmyInLevelList) EXPECT_EQ(e->gameObject()->scene(), lm->gameObject()->scene());
  }
  // Four rounds must yield four different counts; one repeat would leave another value missing.
  EXPECT_EQ(counts, (std::multiset<int>{2, 3, 4, 5}));
}

TEST_F(Generator, NoThrowersOnTheBeachNorFromTheFirstTemplate) {
  int throwers = 0;
  for (auto t : {game::SkyboxTopic::Beach, game::SkyboxTopic::CrowdCity}) {
    topic = t;
    for (int seed = 0; seed < 30; ++seed) {
      eng::Random::InitState(static_cast<uint64_t>(seed));
      StartAtLevel(22);
      for (auto& e : gm->CurrentLevelManager()->EnenmyInLevelList) {
        // The IDLE selection is what marks a thrower here, so one such monster on the beach is
        // enough to fail the next check.
        if (e->stateSelection != game::StateSelection::IDLE) continue;
        EXPECT_NE(t, game::SkyboxTopic::Beach);
        // rfind from position 0 is a prefix test: it accepts a copy whose name has something after
        // Vezor2 and rejects plain Vezor.
        EXPECT_EQ(e->gameObject()->name.rfind("Vezor2", 0), 0u) << "only the second Vezor template throws";
        EXPECT_NE(e->throwTarget.get(), nullptr);
        ++throwers;
      }
    }
  }
  EXPECT_GT(throwers, 0) << "the city must have produced throwers for this test to mean anything";
}

TEST_F(Generator, CountersAndReviveBringBackHostages) {
  WaitForLevel();  // level 1: 2 monsters and 5 hostages at start
  game::LevelManager* lm = gm->CurrentLevelManager();
  gm->StartCurrentLevel();
  // The kill is played by hand: lowering the count from 2 to 1 and refreshing the text must read
  // as one killed out of two.
  lm->EnemyAmount -= 1;
  lm->UpdateInfoUI(game::InfoType::KILL);
  EXPECT_EQ(top->InfoText(1), "1/2");
  lm->EndGame(LevelResult::Lose);
  Seconds(1.f);
  // Only the hostage count is lowered after the loss, so the revive has to raise it from 1 to 5
  // while the monster count stays as it was.
  lm->HostageAmount = 1;
  gm->Revive();
  EXPECT_EQ(lm->HostageAmount, 5);
  EXPECT_EQ(top->InfoText(2), "5/5");
  EXPECT_EQ(top->InfoText(1), "1/2") << "monsters stay dead";
}

}  // namespace
}  // namespace leveltest
