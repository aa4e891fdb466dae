// Costs of the battlefield content, headless:
//  - ColdLevelBuild: a fresh engine builds the largest level file, templates
//    included (what the first load of a run pays);
//  - NavBakeUncached: baking that level's navmesh without the cache (what a
//    changed level pays once; later loads read the cache);
//  - GeneratedLevelLoad: GameManager::LoadLevel to the level registering, for
//    level 21, whose population (up to 24 buildings) is generated at start-up.
// The whole load with a warm cache (GameManager::LoadLevel to the level
// registering) is bench/spine's LevelLoad.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/content/SceneLoader.h"
#include "game/content/Templates.h"
#include "game/data/DataLevel.h"
#include "game/flow/GameManager.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

namespace fs = std::filesystem;

std::string LargestLevelFile() {
  std::string best;
  uintmax_t size = 0;
  for (const auto& f : game::content::LevelFiles()) {
    uintmax_t s = fs::file_size(fs::path(SHOOTER_SOURCE_DIR "/assets/levels") / f.file);
    if (s > size) {
      size = s;
      best = f.file;
    }
  }
  return best;
}

bool BuildInto(eng::Engine& engine, const std::string& file) {
  bool ok = false;
  std::string path = std::string(SHOOTER_SOURCE_DIR "/assets/levels/") + file;
  engine.SetBuildList({{"Level", [&](eng::Scene&) {
                          ok = game::content::BuildSceneFromFile(path, game::content::FindTemplate).ok;
                          return ok;
                        }}});
  return engine.LoadSceneImmediate(0) && ok;
}

void ColdLevelBuild(benchmark::State& state) {
  game::content::RegisterGameComponents();
  eng::RegisterNavComponents();
  std::string file = LargestLevelFile();
  state.SetLabel(file);
  for (auto _ : state) {
    eng::Engine engine;
    eng::PhysicsWorld physics(engine);
    if (!BuildInto(engine, file)) state.SkipWithError("the level did not build");
  }
}
BENCHMARK(ColdLevelBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void NavBakeUncached(benchmark::State& state) {
  game::content::RegisterGameComponents();
  eng::RegisterNavComponents();
  std::string file = LargestLevelFile();
  state.SetLabel(file);
  eng::Engine engine;
  eng::PhysicsWorld physics(engine);
  if (!BuildInto(engine, file)) {
    state.SkipWithError("the level did not build");
    return;
  }
  eng::NavMeshInput input = eng::NavMeshBuilder::CollectSources(*engine.GetSceneAt(0));
  for (auto _ : state) {
    eng::NavBakeResult r = eng::NavMeshBuilder::Bake(input);
    if (!r.ok()) state.SkipWithError("the bake failed");
    benchmark::DoNotOptimize(r.navMesh.get());
  }
}
BENCHMARK(NavBakeUncached)->Unit(benchmark::kMillisecond)->Iterations(10);

void GeneratedLevelLoad(benchmark::State& state) {
  eng::Engine engine;
  game::content::BootConfig cfg;
  cfg.platform = platform::DesktopPlatform::Factory();
  cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
  cfg.memoryStore = true;
  cfg.dataDir = bench::ScratchDir();
  game::content::BootResult boot = game::content::Boot(engine, cfg);
  game::content::RuntimeOptions rt;
  rt.navCacheDir = bench::ScratchDir() + "/navcache";
  auto runtime = std::make_unique<game::content::Runtime>(engine, rt);
  engine.LoadSceneImmediate(0);
  auto inLobby = [] {
    game::GameManager* gm = game::GameManager::Instance();
    return gm && gm->CurrentLevelManager() && gm->IsLobbyState;
  };
  for (int i = 0; i < 20 && !inLobby(); ++i) engine.Frame();
  game::GameManager* gm = game::GameManager::Instance();
  if (!gm) {
    state.SkipWithError("no game controller");
    return;
  }
  gm->GetDataLevel().level = 21;
  auto load = [&] {
    gm->IsReplay = true;
    gm->LoadLevel();
    int frames = 0;
    while (!inLobby() && frames < 20) {
      engine.Frame();
      ++frames;
    }
    return inLobby();
  };
  load();  // warm the navmesh cache
  for (auto _ : state)
    if (!load()) state.SkipWithError("the level never registered");
  // What the generator placed, so the figure is known to include it.
  int buildings = 0;
  if (eng::Scene* level = engine.GetSceneAt(1))
    for (const auto& go : level->objects())
      if (go->activeInHierarchy() && go->GetComponent<game::Apartment>()) ++buildings;
  state.counters["buildings"] = buildings;
  runtime.reset();
  eng::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(GeneratedLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
