// Each behaviour a hand-laid level file gives a monster shows in 20 s of play
// with nobody shooting: throwers throw and never walk, patrol-only monsters
// walk and never attack, attackers walk; and limbs come off under fire only
// where the file lets them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "DesktopServices.h"
#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/core/Trace.h"
#include "game/data/DataLevel.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"

namespace {

namespace fs = std::filesystem;

// What each monster did, by its place in the level's list.
struct Seen : game::trace::Sink {
  // Keyed by the event's "n", which counts monsters from 1. A monster that sent no events reads as
  // an empty set or a zero count.
  std::map<long long, std::set<std::string>> states;
  std::map<long long, int> throws, severed;
  void OnEvent(const game::trace::Event& e) override {
    const long long n = e.Int("n");
    if (e.kind == game::trace::Kind::EnemyState) states[n].insert(std::string(e.Text("state")));
    if (e.kind == game::trace::Kind::Throw) ++throws[n];
    // Only losses caused by damage are counted; a part lost for another cause does not affect the
    // limb check.
    if (e.kind == game::trace::Kind::PartSevered && e.Text("cause") == "damage") ++severed[n];
  }
};

// The flags as they take effect, not as the file spells them: idle outranks no-attack, which
// outranks patrol.
struct Written {
  bool idle, noAttack, patrol, parts;
  glm::vec3 start;
};

// The monster entries of a level file, in the level manager's order, read
// from the file itself (what the game made of them is what is tested).
std::vector<nlohmann::json> MonsterEntries(int level) {
  // Numbers are padded to two digits, so level 7 reads level_07.json.
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  std::ifstream in(std::string(SHOOTER_SOURCE_DIR "/assets/levels/") + name);
  const nlohmann::json doc = nlohmann::json::parse(in);
  // The fields are gathered by object id and put in order only at the end, because the manager's
  // list may come before or after the monsters it names.
  std::map<std::string, nlohmann::json> fields;
  std::vector<std::string> order;
  for (const auto& o : doc["objects"])
    for (const auto& c : o.value("components", nlohmann::json::array())) {
      if (c["type"] == "LevelManager")
        order = c["fields"].value("EnenmyInLevelList", std::vector<std::string>{});
      else if (c.contains("fields") && c["fields"].contains("targetList"))
        fields[o["id"]] = c["fields"];
    }
  std::vector<nlohmann::json> out;
  for (const auto& id : order) out.push_back(fields[id]);
  return out;
}

class LevelAsWritten : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    // The runtime goes first, while the engine it was built on still exists. The preference store
    // is process-wide, so it is cleared before another case can start.
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
  TempDir data;  // one folder per test: the cases run in parallel
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
};

TEST_P(LevelAsWritten, EveryMonsterBehavesAsItsEntrySays) {
  const int level = GetParam();
  game::content::BootConfig cfg;
  cfg.platform = rig::DesktopServices();
  cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
  cfg.memoryStore = true;
  cfg.dataDir = data.path.string();
  cfg.settingsText = R"({"network": {"reachability": "online"}})";
  boot = game::content::Boot(engine, cfg);
  ASSERT_TRUE(boot.ok) << boot.error;
  runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
  ASSERT_NE(engine.LoadSceneImmediate(0), nullptr);
  game::GameManager* gm = game::GameManager::Instance();
  // The level is chosen before the first frames run; after those five frames its manager must
  // exist.
  gm->GetDataLevel().level = level;
  engine.RunFrames(5);
  game::LevelManager* lm = gm->CurrentLevelManager();
  ASSERT_NE(lm, nullptr);

  const std::vector<nlohmann::json> entries = MonsterEntries(level);
  // Entries and live monsters are matched by index from here on, so both lists must have the same
  // length.
  ASSERT_EQ(entries.size(), lm->EnenmyInLevelList.size());
  std::vector<Written> written;
  for (size_t i = 0; i < entries.size(); ++i) {
    const nlohmann::json& f = entries[i];
    const bool idle = f.value("isIdleState", false), noAttack = f.value("isNoAttack", false);
    ASSERT_TRUE(lm->EnenmyInLevelList[i]);
    // An entry with both idle and no-attack set is stored as idle alone and gets only the thrower
    // checks. The position is taken before play starts, as the base for the walking check.
    written.push_back({idle, noAttack && !idle, f.value("isPatrolState", false) && !noAttack && !idle,
                       f.value("isDetroyPart", false), lm->EnenmyInLevelList[i]->transform()->position()});
  }
  Seen seen;
  // Listening begins before the level starts, so the first state changes are recorded too.
  // Declared after the sink, it is also removed before the sink is destroyed.
  game::trace::ScopedSink listen(&seen);
  gm->StartCurrentLevel();
  // 20 s at 60 frames a second.
  engine.RunFrames(1200);

  for (size_t i = 0; i < written.size(); ++i) {
    const Written& w = written[i];
    // Events number the monsters from 1, the list from 0.
    const long long n = static_cast<long long>(i) + 1;
    game::BaseEnemy* e = lm->EnenmyInLevelList[i].get();
    const std::string who =
        "level " + std::to_string(level) + " monster " + std::to_string(n) + " (" + e->gameObject()->name + ")";
    const auto& states = seen.states[n];
    if (w.idle) {
      EXPECT_GE(seen.throws[n], 1) << who << " is a thrower";
      EXPECT_FALSE(states.count("patrol")) << who << " is a thrower and must stand";
    } else {
      EXPECT_TRUE(states.count("patrol")) << who << " must patrol";
      // Entering the patrol state is not enough: the monster must also end more than 2 units from
      // where it stood.
      EXPECT_GT(glm::length(e->transform()->position() - w.start), 2.f) << who << " never walked";
      EXPECT_EQ(seen.throws[n], 0) << who;
    }
    // Only the ban is checked. A monster allowed to attack need not have done so within the 20 s.
    if (w.noAttack) {
      EXPECT_FALSE(states.count("attack")) << who << " never attacks";
    }
  }

  // A hit that takes a monster below its severing threshold, on a limb.
  int hit = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    game::BaseEnemy* e = lm->EnenmyInLevelList[i].get();
    if (!e || e->IsDieState || e->leftArmPartList.empty()) continue;
    // The name is copied before the hit, since a severed part leaves this list.
    const std::string piece = e->leftArmPartList.front()->name;
    // Every monster takes the same hit from the same health, whatever play did to it before.
    e->HeathPoint = 100.f;
    e->TakeDamage(55.f, piece);
    ++hit;
    const long long n = static_cast<long long>(i) + 1;
    // No frame runs after the hit, so the event and the shorter list must both come from within
    // TakeDamage.
    if (written[i].parts) {
      EXPECT_EQ(seen.severed[n], 1) << "level " << level << " monster " << n << " loses its arm";
      EXPECT_TRUE(e->leftArmPartList.empty());
    } else {
      EXPECT_EQ(seen.severed[n], 0) << "level " << level << " monster " << n << " keeps its limbs";
      EXPECT_FALSE(e->leftArmPartList.empty());
    }
  }
  // Without this, a level whose monsters were all skipped above would pass with no limb tested.
  EXPECT_GT(hit, 0) << "level " << level << ": no monster was left to take the limb hit";
}

// The end of the range is excluded, so this covers levels 1 to 20.
INSTANTIATE_TEST_SUITE_P(HandLaid, LevelAsWritten, ::testing::Range(1, 21));

}  // namespace
