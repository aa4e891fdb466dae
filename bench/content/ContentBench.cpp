// Costs of the battlefield content, headless:
//  - ColdLevelBuild: a fresh engine builds the largest level file, templates
//    included (what the first load of a run pays);
//  - NavBakeUncached: baking that level's navmesh without the cache (what a
//    changed level pays once; later loads read the cache).
// The whole load with a warm cache (GameManager::LoadLevel to the level
// registering) is bench/spine's LevelLoad.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Physics.h"
#include "game/content/SceneLoader.h"
#include "game/content/Templates.h"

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

}  // namespace

BENCHMARK_MAIN();
