// The hostages the level files place, built from the hostage template: the
// files' fields reach the hostages, every rooftop hostage has a roof under
// it (not the ground, which would kill it as the level starts) and every
// hider has a hideout.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/hostages/HostageTemplates.h"
#include "game/content/SceneLoader.h"
#include "game/content/Templates.h"
#include "game/level/LevelManager.h"

namespace hostages {
namespace {

using json = nlohmann::ordered_json;

// The file with its waiting hostages moved in among the objects and the
// level manager's hostage fields filled from the waiting list.
json WithHostages(const std::string& file) {
  std::ifstream in(std::string(SHOOTER_SOURCE_DIR) + "/assets/levels/" + file);
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) return doc;
  if (doc.contains("pending"))
    for (auto& o : doc["pending"]) doc["objects"].push_back(o);
  if (doc.contains("pendingLevelManager"))
    for (auto& o : doc["objects"])
      if (o.contains("components"))
        for (auto& c : o["components"])
          if (c.value("type", "") == "LevelManager")
            for (auto& [k, v] : doc["pendingLevelManager"].items()) c["fields"][k] = v;
  doc.erase("pending");
  doc.erase("pendingLevelManager");
  return doc;
}

const eng::GameObject* Find(const std::string& name) {
  if (const eng::GameObject* t = game::HostageTemplates::Get(name)) return t;
  return game::content::FindTemplate(name);
}

class LevelHostages : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    game::content::RegisterGameComponents();
    game::RegisterHostageComponents();
    eng::RegisterNavComponents();
    eng::RegisterPhysicsComponents();
  }
  eng::LogCapture logs;  // the level manager misses its game controller here
  eng::Engine engine;
  eng::PhysicsWorld world{engine};
};

// Loads the file's hostages into the engine; the level's hostages in `out`.
bool LoadWithHostages(eng::Engine& engine, const std::string& file, std::vector<game::BaseHostage*>& out,
                      std::vector<game::LevelManager*>& managers) {
  const json doc = WithHostages(file);
  if (doc.is_discarded()) return false;
  game::content::SceneLoadResult result;
  engine.SetBuildList({{"Level", [&](eng::Scene&) {
                          result = game::content::BuildSceneFromJson(doc, file, Find);
                          return result.ok;
                        }}});
  eng::Scene* scene = engine.LoadSceneImmediate(0);
  EXPECT_TRUE(result.ok) << result.error;
  if (!scene || !result.ok) return false;
  engine.RunFrames(2);
  for (const auto& go : scene->objects()) {
    go->GetComponents(managers);
    go->GetComponentsInChildren(out);
  }
  return true;
}

class LevelHostagesCollapse : public ::testing::Test {
 protected:
  void SetUp() override {
    game::content::RegisterGameComponents();
    game::RegisterHostageComponents();
    eng::RegisterNavComponents();
    eng::RegisterPhysicsComponents();
  }
  eng::LogCapture logs;
  eng::Engine engine;
  eng::PhysicsWorld world{engine};
  eng::TweenManager tweens{engine};
};

TEST_P(LevelHostages, RoofsHoldTheirHostagesAndHidersKnowWhereToRun) {
  const game::content::LevelFile& lf = game::content::LevelFiles()[GetParam()];
  SCOPED_TRACE(lf.file);
  std::vector<game::LevelManager*> managers;
  std::vector<game::BaseHostage*> placed;
  ASSERT_TRUE(LoadWithHostages(engine, lf.file, placed, managers));
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]->HostageInLevelList.size(), placed.size());
  EXPECT_EQ(managers[0]->HostageAmount, static_cast<int>(placed.size()));
  for (auto& ref : managers[0]->HostageInLevelList) EXPECT_TRUE(ref) << "a listed hostage is missing";

  for (game::BaseHostage* h : placed) {
    SCOPED_TRACE(h->gameObject()->name);
    if (h->isOnBuildingState) {
      EXPECT_GT(h->transform()->position().y, 1.f);
      h->ChangeHostageState(game::HostageState::OnBuilding);
      EXPECT_FALSE(h->isDieState()) << "the ground is right under a rooftop hostage";
      ASSERT_NE(h->hit.gameObject(), nullptr) << "nothing under a rooftop hostage";
    } else if (h->isHideState) {
      EXPECT_TRUE(h->hideout) << "a hider without a hideout";
    }
  }
}

// The real building under a rooftop hostage collapses: once its bricks have
// fallen away the ground test finds the ground, and the hostage dies.
TEST_F(LevelHostagesCollapse, ARooftopHostageDiesWhenItsBuildingFalls) {
  std::vector<game::LevelManager*> managers;
  std::vector<game::BaseHostage*> placed;
  ASSERT_TRUE(LoadWithHostages(engine, "level_05.json", placed, managers));
  game::BaseHostage* onRoof = nullptr;
  for (auto* h : placed)
    if (h->isOnBuildingState) onRoof = h;
  ASSERT_NE(onRoof, nullptr);
  onRoof->ChangeHostageState(game::HostageState::OnBuilding);
  ASSERT_FALSE(onRoof->isDieState());

  // The building is the object whose children are the intact model and the
  // bricks.
  game::Apartment* intact = nullptr;
  for (eng::Transform* t = onRoof->hit.transform(); t && !intact; t = t->parent())
    intact = t->gameObject()->GetComponent<game::Apartment>();
  ASSERT_NE(intact, nullptr) << "the roof is an intact building model";
  eng::Transform* building = intact->transform()->parent();
  intact->SwapToBroken();
  auto* bricks = building->GetChild(1)->gameObject()->GetComponent<game::BrokenBuilding>();
  ASSERT_NE(bricks, nullptr);
  engine.RunFrames(1);
  bricks->SetBreakAll();
  std::vector<game::Brick*> all;
  bricks->gameObject()->GetComponentsInChildren(all);
  ASSERT_FALSE(all.empty());
  bricks->CheckBrickListHit(all.front()->gameObject()->name, 15.f);
  engine.RunFrames(300);  // the bricks fly, fall and shrink away

  onRoof->ChangeHostageState(game::HostageState::OnBuilding);
  EXPECT_TRUE(onRoof->isDieState());
  EXPECT_EQ(onRoof->hit.gameObject()->layer(), eng::layers::Ground);
}

INSTANTIATE_TEST_SUITE_P(Files, LevelHostages, ::testing::Range<size_t>(0, 23));

}  // namespace
}  // namespace hostages
