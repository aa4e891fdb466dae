/*
 * Maps the names used in level files to functions that build the matching game objects, and lists
 * the level files themselves. The name table is made once per process, but the built templates sit
 * in a store that belongs to the current run, so a new run builds its own. FindTemplate looks in
 * that store first and falls back to the name table, keeping what it builds.
 */
#include "game/content/Templates.h"

#include <functional>
#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/actors/hostages/BaseHostage.h"
#include "game/actors/hostages/HostageTemplates.h"
#include "game/actors/monsters/BaseEnemy.h"
#include "game/actors/monsters/EnemyKinds.h"
#include "game/actors/monsters/MonsterTemplates.h"
#include "game/combat/CombatTemplates.h"
#include "game/content/Buildings.h"
#include "game/content/Maps.h"
#include "game/content/Props.h"
#include "game/core/CoreComponents.h"
#include "game/core/RunServices.h"
#include "game/level/DataMapTranform.h"
#include "game/level/LevelManager.h"
#include "game/level/PrefabStorage.h"

namespace game::content {

void RegisterGameComponents() {
  RegisterCoreComponents();
  eng::ComponentRegistry::Register<LevelManager>();
  eng::ComponentRegistry::Register<DataMapTranform>();
  eng::ComponentRegistry::Register<PresetPositioner>();
  eng::ComponentRegistry::Register<ObjectSpawning>();
  eng::ComponentRegistry::Register<BaseEnemy>();
  RegisterHostageComponents();
  RegisterCombatComponents();
  eng::ComponentRegistry::Register<Vezor>();
  eng::ComponentRegistry::Register<Mommy>();
  eng::ComponentRegistry::Register<Titan>();
  eng::ComponentRegistry::Register<FlyVezor>();
  eng::ComponentRegistry::Register<CoinVezor>();
  eng::ComponentRegistry::Register<ArmorVezor>();
  RegisterBreakableComponents();
}

namespace {
using Builder = std::function<eng::GameObject*()>;

// Templates are built once per run (they live in its engine's template store).
struct Store {
  // An entry whose reference has gone null counts as not built, and FindTemplate builds it again.
  std::map<std::string, eng::Ref<eng::GameObject>> built;
};

// Made on the first call and kept. Every name goes through m[n], so if two families share a name,
// the later loop replaces the earlier builder.
const std::map<std::string, Builder>& builders() {
  static const std::map<std::string, Builder> b = [] {
    std::map<std::string, Builder> m = {
        {"Map_City", BuildMapCity},
        {"Map_Beach", BuildMapBeach},
    };
    for (const std::string& n : BuildingNames()) m[n] = [n] { return BuildBuilding(n); };
    for (const std::string& n : PropNames()) m[n] = [n] { return BuildProp(n); };
    for (const std::string& n : MonsterTemplateNames()) m[n] = [n] { return BuildMonsterTemplate(n); };
    // The lambda captures a string_view, not a copy, so the characters behind
    // HostageTemplates::Names() must live as long as this map. The loops above capture whole
    // strings.
    for (std::string_view n : HostageTemplates::Names()) m[std::string(n)] = [n] { return HostageTemplates::Get(n); };
    return m;
  }();
  return b;
}
}  // namespace

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  // Names come out in the map's sorted order, not the order of registration.
  for (auto& [name, build] : builders()) names.push_back(name);
  return names;
}

const eng::GameObject* FindTemplate(const std::string& name) {
  // Without a store for the current run there is nowhere to keep a template, so the lookup gives
  // null even for a known name.
  Store* run = RunServices::Find<Store>();
  if (!run) return nullptr;
  Store& s = *run;
  if (auto it = s.built.find(name); it != s.built.end() && it->second) return it->second.get();
  auto b = builders().find(name);
  if (b == builders().end()) return nullptr;
  eng::GameObject* t = b->second();
  s.built[name] = t;
  return t;
}

const std::vector<LevelFile>& LevelFiles() {
  static const std::vector<LevelFile> files = [] {
    std::vector<LevelFile> v = {
        {"Bonus1", "bonus_01.json"}, {"Bonus2", "bonus_02.json"}, {"Tutorial", "tutorial_01.json"}};
    // Scene names are not padded but file names are: 7 gives "Level7" and "level_07.json". Three
    // entries come first, so Level1 sits at position 3 of the vector.
    for (int i = 1; i <= 30; ++i) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "level_%02d.json", i);
      v.push_back({"Level" + std::to_string(i), buf});
    }
    return v;
  }();
  return files;
}

}  // namespace game::content
