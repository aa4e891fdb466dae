// Navmeshes of the real levels, each as the game collects it when the level
// loads:
//  - Bake/level_NN: NavMeshBuilder::Bake, what a level with no cache file pays;
//  - RecastFloor/level_NN: the same Recast and Detour calls on the same input
//    with nothing of ours around them (the least a bake can cost);
//  - CachedLoad/level_NN: NavMeshBuilder::BakeCached of the file the game
//    wrote for the level (hash, read, checksum, Detour set-up).
// For instruction counts: bench/nav/callgrind_bakes.sh.
// Levels built from the same map and buildings share one input (the `input`
// label says which); every level is listed all the same.
// CrowdStep12: one crowd step of 12 walking agents on a synthetic city map.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "LevelGame.h"
#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

struct LevelInput {
  int level = 0;
  eng::NavMeshInput input;
  int sameAs = 0;  // the first level with this input
};

// Plays the start of every level once and keeps what its navmesh was baked from.
std::vector<LevelInput> CollectLevelInputs() {
  std::vector<LevelInput> out;
  bench::LevelGame g;
  if (!g.ok()) return out;
  eng::NavMeshInput last;
  const eng::ListenerId id = g.engine().sceneLoaded().Add([&](eng::Scene* s) {
    if (s && s->buildIndex() != 0) last = eng::NavMeshBuilder::CollectSources(*s);
  });
  std::map<uint64_t, int> seen;
  for (int level = 1; level <= g.levelCount(); ++level) {
    last = eng::NavMeshInput();
    if (!g.PlayLevel(level) || last.empty()) continue;
    const int first = seen.emplace(last.Hash({}), level).first->second;
    out.push_back({level, std::move(last), first});
  }
  g.engine().sceneLoaded().Remove(id);
  return out;
}

// Recast's and Detour's calls as NavMeshBuilder::Bake makes them, with the
// default settings and nothing of ours around them.
bool RecastBake(const eng::NavMeshInput& in, int* polys, int* cells) {
  const eng::NavBakeSettings s;
  rcContext ctx(false);
  const float* verts = in.vertices().data();
  const int nverts = static_cast<int>(in.vertices().size() / 3);
  const int ntris = static_cast<int>(in.areas().size());
  rcConfig cfg{};
  eng::NavMeshBuilder::RecastConfig(s, cfg);
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  *cells = cfg.width * cfg.height;
  rcHeightfield* solid = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  std::vector<unsigned char> areas(in.areas().begin(), in.areas().end());
  rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, in.triangles().data(), ntris, areas.data());
  rcRasterizeTriangles(&ctx, verts, nverts, in.triangles().data(), areas.data(), ntris, *solid, cfg.walkableClimb);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
  rcFreeHeightField(solid);
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  std::vector<float> poly;
  for (const eng::NavMeshInput::Volume& v : in.volumes()) {
    poly.clear();
    for (const glm::vec2& c : v.footprint) poly.insert(poly.end(), {c.x, v.ymin, c.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(v.footprint.size()), v.ymin, v.ymax, RC_NULL_AREA, *chf);
  }
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* cset = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  const bool ok = dtCreateNavMeshData(&p, &data, &size);
  // A usable mesh, as the game's has: Detour's set-up over the data.
  dtNavMesh* mesh = dtAllocNavMesh();
  const bool added = ok && dtStatusSucceed(mesh->init(data, size, DT_TILE_FREE_DATA));
  if (!added) dtFree(data);
  dtFreeNavMesh(mesh);
  *polys = pmesh->npolys;
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  return added;
}

void Label(benchmark::State& state, const LevelInput& l) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "input of level %d, %zu triangles", l.sameAs, l.input.areas().size());
  state.SetLabel(buf);
}

void Bake(benchmark::State& state, const LevelInput* l) {
  Label(state, *l);
  for (auto _ : state) {
    eng::NavBakeResult r = eng::NavMeshBuilder::Bake(l->input);
    if (!r.ok()) state.SkipWithError("the bake failed");
    benchmark::DoNotOptimize(r.navMesh.get());
  }
}

void RecastFloor(benchmark::State& state, const LevelInput* l) {
  Label(state, *l);
  int polys = 0, cells = 0;
  for (auto _ : state)
    if (!RecastBake(l->input, &polys, &cells)) state.SkipWithError("the bake failed");
  state.counters["polygons"] = polys;
  state.counters["grid_cells"] = cells;
}

void CachedLoad(benchmark::State& state, const LevelInput* l) {
  Label(state, *l);
  // The file the game wrote when CollectLevelInputs played the level.
  const std::string dir = bench::LevelGame::NavCacheDir();
  for (auto _ : state) {
    eng::NavBakeResult r = eng::NavMeshBuilder::BakeCached(l->input, {}, dir);
    if (r.status != eng::NavBakeStatus::LoadedFromCache) state.SkipWithError("cache miss");
    benchmark::DoNotOptimize(r.navMesh.get());
  }
}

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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static const std::vector<LevelInput> levels = CollectLevelInputs();
  if (levels.empty()) {
    std::fprintf(stderr, "bench_nav: no level loaded\n");
    return 1;
  }
  for (const char* kind : {"Bake", "RecastFloor", "CachedLoad"})
    for (const LevelInput& l : levels) {
      char name[48];
      std::snprintf(name, sizeof name, "%s/level_%02d", kind, l.level);
      auto* fn = kind[0] == 'B' ? Bake : kind[0] == 'R' ? RecastFloor : CachedLoad;
      benchmark::RegisterBenchmark(name, fn, &l)->Unit(benchmark::kMillisecond)->Iterations(kind[0] == 'C' ? 50 : 10);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
