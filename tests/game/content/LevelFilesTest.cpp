// Every scene of the build list, loaded with the real assets and templates:
// it builds, names only known templates, gives the generator enough spawn
// points, and keeps every monster target, hideout and spawn point on the
// level's own navmesh.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/content/SceneLoader.h"
#include "game/content/Templates.h"
#include "game/level/DataMapTranform.h"
#include "game/level/LevelManager.h"

namespace {

using json = nlohmann::ordered_json;

std::string LevelPath(const std::string& file) { return std::string(SHOOTER_SOURCE_DIR) + "/assets/levels/" + file; }

// The last argument turns exceptions off: a missing or malformed file comes back as a discarded
// value, so a caller has to test is_discarded() before it relies on the document.
json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

// rfind with position 0 can match at the start of the name only, which makes this a prefix test:
// "EnemySpawn (3)" is checked, "OldEnemySpawn" is not.
bool IsCheckedPoint(const std::string& name) {
  for (const char* p : {"Target", "Hideout", "EnemyTarget", "HostageTarget", "EnemySpawn", "HostageSpawn"})
    if (name.rfind(p, 0) == 0) return true;
  return false;
}

// The parameter is an index into LevelFiles(), not a level number. Each test gets its own engine,
// physics world and load result, so no scene leaks into the next one.
class LevelFilesTest : public ::testing::TestWithParam<size_t> {
 protected:
  // Runs after the members below are constructed and before the test calls Load, so the component
  // types are known by the time a file names them.
  void SetUp() override {
    game::content::RegisterGameComponents();
    eng::RegisterNavComponents();
  }
  // Builds the file into a running scene of a fresh engine.
  eng::Scene* Load(const std::string& file) {
    std::vector<eng::SceneEntry> build;
    // The builder leaves its result in the fixture because the engine only learns success or
    // failure from it, while the test wants the error text as well.
    build.push_back({"Level", [this, file](eng::Scene&) {
                       result = game::content::BuildSceneFromFile(LevelPath(file), game::content::FindTemplate);
                       return result.ok;
                     }});
    engine.SetBuildList(std::move(build));
    return engine.LoadSceneImmediate(0);
  }
  eng::Engine engine;
  // Built from the engine, so it has to stay declared after it: members are destroyed in reverse
  // order, and the physics world goes first.
  eng::PhysicsWorld physics{engine};
  game::content::SceneLoadResult result;
};

TEST_P(LevelFilesTest, LoadsAndKeepsItsPointsOnTheNavmesh) {
  const auto& files = game::content::LevelFiles();
  const game::content::LevelFile& lf = files[GetParam()];
  SCOPED_TRACE(lf.file);
  // Parsed here apart from the loader, so broken JSON is told from a scene that parses but does
  // not build.
  json doc = ReadJson(LevelPath(lf.file));
  ASSERT_FALSE(doc.is_discarded());

  eng::Scene* scene = Load(lf.file);
  // Comes before the null check so that a failed build prints the loader's message.
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_NE(scene, nullptr);

  // Exactly one level manager, and a map.
  std::vector<game::LevelManager*> managers;
  // One vector is passed for every object, so the count relies on GetComponents adding to it and
  // not clearing it. The monster and hostage loops below rely on the same.
  for (const auto& go : scene->objects()) go->GetComponents(managers);
  ASSERT_EQ(managers.size(), 1u);
  game::LevelManager& lm = *managers[0];
  ASSERT_TRUE(scene->FindByName("Map_City") || scene->FindByName("Map_Beach"));

  eng::NavMeshInput input = eng::NavMeshBuilder::CollectSources(*scene);
  eng::NavBakeResult baked = eng::NavMeshBuilder::Bake(input);
  ASSERT_TRUE(baked.ok()) << baked.error;
  const eng::NavMesh& nav = *baked.navMesh;

  // Counts the points that were really looked at; without it, a level whose points had all been
  // renamed would pass the loop unnoticed.
  int checked = 0;
  for (const auto& go : scene->objects()) {
    if (!go->activeInHierarchy() || !IsCheckedPoint(go->name)) continue;
    ++checked;
    glm::vec3 p = go->transform().position();
    // An EXPECT, so that one run lists every stray point with its name and place instead of
    // stopping at the first.
    EXPECT_TRUE(nav.IsOnNavMesh(p, 0.3f)) << go->name << " at " << p.x << ", " << p.z;
  }
  // Monsters start on the navmesh too, and every one is counted.
  std::vector<game::BaseEnemy*> monsters;
  for (const auto& go : scene->objects())
    if (go->activeInHierarchy()) go->GetComponents(monsters);
  for (game::BaseEnemy* m : monsters) {
    glm::vec3 p = m->transform()->position();
    EXPECT_TRUE(nav.IsOnNavMesh(p, 0.3f)) << m->gameObject()->name << " at " << p.x << ", " << p.z;
    // Catches list entries that refer to nothing. A monster with no entries at all passes, as the
    // loop body never runs.
    for (auto& t : m->targetList) EXPECT_TRUE(t) << m->gameObject()->name << " has an empty target";
  }
  // The manager keeps both a number and a list, and both must equal the active monsters found in
  // the scene. Adding, removing or deactivating a monster in a level file means changing both
  // there.
  EXPECT_EQ(lm.EnemyAmount, static_cast<int>(monsters.size()));
  EXPECT_EQ(lm.EnenmyInLevelList.size(), monsters.size());
  for (auto& m : lm.EnenmyInLevelList) EXPECT_TRUE(m);

  // Hostages: on the navmesh, or standing on the roof of a building.
  std::vector<game::BaseHostage*> hostages;
  for (const auto& go : scene->objects())
    if (go->activeInHierarchy()) go->GetComponents(hostages);
  for (game::BaseHostage* h : hostages) {
    glm::vec3 p = h->transform()->position();
    // A roof is judged by height alone, and the navmesh check is skipped for it. Exactly 4 is
    // still too low.
    if (h->isOnBuildingState) {
      EXPECT_GT(p.y, 4.f) << h->gameObject()->name << " is not on a roof";
    } else {
      EXPECT_TRUE(nav.IsOnNavMesh(p, 0.3f)) << h->gameObject()->name << " at " << p.x << ", " << p.z;
    }
    if (h->isHideState) {
      EXPECT_TRUE(h->hideout) << h->gameObject()->name << " hides nowhere";
    }
  }
  EXPECT_EQ(lm.HostageAmount, static_cast<int>(hostages.size()));
  EXPECT_EQ(lm.HostageInLevelList.size(), hostages.size());

  // Levels 21-30 and the bonus scenes feed the generator.
  bool generated = GetParam() < 2 || GetParam() >= 3 + 20;
  // With level 1 at index 3, level 21 sits at 3 + 20 = 23. Indexes 2 to 22 take the else branch
  // and must bring their own monsters and hostages.
  if (generated) {
    // A negative topic would turn into a huge unsigned number here, so the one upper bound below
    // also keeps it from indexing the layouts.
    size_t topic = static_cast<size_t>(lm.skyboxTopic);
    ASSERT_LT(topic, lm.dataMapTranforms.size());
    game::DataMapTranform* layout = lm.dataMapTranforms[topic].get();
    ASSERT_NE(layout, nullptr);
    EXPECT_GE(layout->EnemyTransformData.size(), 5u);
    EXPECT_GE(layout->EnemyTargetData.size(), 5u);
    // A bonus level needs monster spawns and targets only; hostages and buildings are asked of the
    // numbered levels.
    if (!lm.IsBonusLevel) {
      EXPECT_GE(layout->HostageTransformData.size(), 7u);
      EXPECT_GE(layout->BuildingTransformData.size(), 24u);
      EXPECT_GE(layout->HostageTargetData.size(), 1u);
      EXPECT_FALSE(lm.BuildingData.empty());
      // The pointer is tested first, so an empty entry fails the check and is not dereferenced.
      for (auto& b : lm.BuildingData) EXPECT_TRUE(b && b->GetComponentInChildren<eng::NavMeshSource>(true));
    }
    ASSERT_FALSE(lm.EnemyData.empty());
    for (auto& e : lm.EnemyData) EXPECT_TRUE(e && e->GetComponent<game::BaseEnemy>());
    if (!lm.IsBonusLevel) {
      ASSERT_FALSE(lm.HostageData.empty());
      for (auto& h : lm.HostageData) EXPECT_TRUE(h && h->GetComponent<game::BaseHostage>());
    }
  } else {
    EXPECT_GT(checked, 0);
    EXPECT_GT(lm.EnemyAmount, 0);
    EXPECT_GT(lm.HostageAmount, 0);
    // Strictly less: with three hostages the limit can be two at most.
    EXPECT_LT(lm.HostageDeathLimit, lm.HostageAmount);
  }
}

// Range leaves out its end, so indexes 0 to size - 1 each get a test and a new list entry is
// covered by itself. Inserting one near the front, however, shifts the indexes that `generated` is
// worked out from.
INSTANTIATE_TEST_SUITE_P(BuildList, LevelFilesTest, ::testing::Range<size_t>(0, game::content::LevelFiles().size()),
                         [](const auto& param) {
                           // GoogleTest takes only letters, digits and underscores in a test name
                           // and wants each to be unique, so the scene names must keep to that.
                           std::string n = game::content::LevelFiles()[param.param].scene;
                           return n;
                         });

// Difficulty rises: the first level has one monster, the twentieth five of
// several kinds.
TEST(LevelProgression, FromOneMonsterToFiveKinds) {
  auto kinds = [](int level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "level_%02d.json", level);
    json doc = ReadJson(LevelPath(buf));
    // A multiset keeps repeats, so its size is the number of monsters and not of kinds. An object
    // counts as a monster when its first component has a targetList field; later components are
    // not looked at.
    std::multiset<std::string> k;
    for (const auto& o : doc["objects"])
      if (o.contains("components") && o.contains("template") && o["components"][0].contains("fields") &&
          o["components"][0]["fields"].contains("targetList"))
        k.insert(o["template"].get<std::string>());
    return k;
  };
  EXPECT_EQ(kinds(1).size(), 1u);
  auto last = kinds(20);
  EXPECT_EQ(last.size(), 5u);
  // Five monsters and five different templates together mean that no kind comes twice.
  EXPECT_EQ(std::set<std::string>(last.begin(), last.end()).size(), 5u);
}

}  // namespace
