// Navmesh bake of a 200 x 200 m city map at cell size 0.5 (about 100 ms
// expected), its cached load (target <= 5 ms) and one crowd step of 12
// walking agents (target <= 80 us).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

// Ground in 10 m quads and a grid of 7 x 7 houses with 14 m streets between.
eng::NavMeshInput CityMap() {
  eng::NavMeshInput in("bench city");
  eng::NavMeshSource ground;
  for (int x = -10; x < 10; ++x)
    for (int z = -10; z < 10; ++z) ground.AddQuad({x * 10.f, z * 10.f}, {x * 10.f + 10.f, z * 10.f + 10.f});
  in.AddTriangles(ground.vertices, ground.indices, eng::NavArea::Walkable);
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) {
      const glm::vec3 c(i * 26.f, 0.f, j * 26.f);
      const glm::vec3 size(12.f, 6.f + static_cast<float>((i + j + 6) % 4) * 3.f, 10.f);
      std::vector<glm::vec3> verts;
      std::vector<int> idx;
      eng::AppendBoxTriangles({c + glm::vec3(0.f, size.y * 0.5f, 0.f), size}, verts, idx);
      in.AddTriangles(verts, idx, eng::NavArea::NotWalkable);
      in.AddBlockBox(glm::mat4(1.f), c - glm::vec3(size.x, 0.f, size.z) * 0.5f,
                     c + glm::vec3(size.x * 0.5f, size.y, size.z * 0.5f));
    }
  return in;
}

std::string CacheDir() { return bench::ScratchDir() + "/navcache"; }

void BM_BakeCityMap(benchmark::State& state) {
  const eng::NavMeshInput in = CityMap();
  int polys = 0;
  for (auto _ : state) {
    eng::NavBakeResult r = eng::NavMeshBuilder::Bake(in);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    polys = r.ok() ? r.navMesh->polygonCount() : 0;
    benchmark::DoNotOptimize(r);
  }
  state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeCityMap)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CachedLoad(benchmark::State& state) {
  const eng::NavMeshInput in = CityMap();
  const std::string dir = CacheDir();
  std::filesystem::remove_all(dir);
  if (eng::NavMeshBuilder::BakeCached(in, {}, dir).status != eng::NavBakeStatus::Baked)
    state.SkipWithError("first bake failed");
  for (auto _ : state) {
    eng::NavBakeResult r = eng::NavMeshBuilder::BakeCached(in, {}, dir);
    if (r.status != eng::NavBakeStatus::LoadedFromCache) state.SkipWithError("cache miss");
    benchmark::DoNotOptimize(r);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMillisecond);

// Twelve agents walking between street corners, re-sent when they arrive.
void BM_CrowdStep12(benchmark::State& state) {
  eng::Log::SetEnabled(false);
  eng::Engine engine;
  eng::NavMeshSystem nav(engine);
  eng::NavBakeResult r = eng::NavMeshBuilder::Bake(CityMap());
  if (!r.ok()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  nav.SetNavMesh(std::move(r.navMesh));
  const glm::vec3 corners[4] = {{-91.f, 0.f, -91.f}, {91.f, 0.f, -91.f}, {91.f, 0.f, 91.f}, {-91.f, 0.f, 91.f}};
  std::vector<eng::NavMeshAgent*> agents;
  std::vector<int> next;
  for (int i = 0; i < 12; ++i) {
    eng::GameObject* go = eng::NewObject("Agent");
    go->transform().SetPosition({-13.f + (i % 4) * 13.f, 0.f, -13.f + (i / 4) * 13.f});
    auto* a = go->AddComponent<eng::NavMeshAgent>();
    a->radius = i % 3 == 0 ? 2.f : 0.5f;  // a few big monsters among hostages
    a->stoppingDistance = 1.f;
    agents.push_back(a);
    next.push_back(i % 4);
    a->SetDestination(corners[i % 4]);
  }
  for (int i = 0; i < 30; ++i) nav.Step(1.f / 60.f);
  for (auto _ : state) {
    nav.Step(1.f / 60.f);
    state.PauseTiming();
    for (size_t i = 0; i < agents.size(); ++i)
      if (!agents[i]->pathPending() && agents[i]->remainingDistance() < agents[i]->stoppingDistance) {
        next[i] = (next[i] + 1) % 4;
        agents[i]->SetDestination(corners[next[i]]);
      }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrowdStep12)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
