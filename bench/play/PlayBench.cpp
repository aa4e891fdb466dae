// One second of game time on the busiest level: level 20's five monsters
// walking and attacking among its hostages and buildings, with one building's
// bricks flying. Play is started as the lobby's play button does, nobody
// shoots, and the measured seconds follow a warm-up (pools filled, navmesh
// cached). Reports the wall time per simulated second and the heap
// allocations per frame (target 0), with bullet_ms: the wall time of
// Bullet's own step in each simulated second (the floor the whole frame is
// compared with). For medians: --benchmark_repetitions=5.
//
// For an instruction count: valgrind --tool=callgrind --collect-atstart=no
//   --toggle-collect='*BusySecond(eng*' build/bench/play/bench_play
//   --benchmark_filter=BusySecond
#include <DetourAlloc.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "AllocCounter.h"
#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/physics/Physics.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"

namespace {

namespace fs = std::filesystem;

// Detour's own allocator bypasses operator new; count it too. (Bullet's
// blocks come from the engine's free lists, which take fresh ones from
// operator new, so those are counted already.)
void CountedFree(void* p) { std::free(p); }
void* CountedDetourAlloc(size_t n, dtAllocHint) {
  bench::CountAllocation();
  return std::malloc(n);
}

constexpr int kLevel = 20;
constexpr int kFramesPerSecond = 60;

struct Game {
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
  Game() {
    eng::Random::InitState(5);
    game::content::BootConfig cfg;
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    cfg.memoryStore = true;
    cfg.dataDir = bench::ScratchDir();
    cfg.settingsText = R"({"network": {"reachability": "online"}})";
    boot = game::content::Boot(engine, cfg);
    game::content::RuntimeOptions rt;
    rt.navCacheDir = cfg.dataDir + "/navcache";
    rt.drawUi = false;  // headless, as the app runs it
    runtime = std::make_unique<game::content::Runtime>(engine, rt);
    engine.LoadSceneImmediate(0);
  }
  ~Game() {
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
};

// Kept out of line so callgrind can collect inside it alone.
[[gnu::noinline]] void BusySecond(eng::Engine& engine) {
  for (int i = 0; i < kFramesPerSecond; ++i) engine.Frame();
}

void BM_BusySecond(benchmark::State& state) {
  Game g;
  game::GameManager* gm = game::GameManager::Instance();
  gm->GetDataLevel().level = kLevel;
  for (int i = 0; i < 10 && !(gm->CurrentLevelManager() && gm->IsLobbyState); ++i) g.engine.Frame();
  if (!gm->CurrentLevelManager()) {
    state.SkipWithError("level did not load");
    return;
  }
  gm->GetUiController()->UiMainLobby->OnClickBtnPlay();
  // Warm-up: monsters on their way, pools filled.
  g.engine.RunFrames(2 * kFramesPerSecond);
  // One building's bricks flying.
  std::vector<game::BrokenBuilding*> buildings;
  g.engine.FindObjectsOfType(buildings, true);
  if (!buildings.empty()) {
    game::BrokenBuilding* b = buildings.front();
    b->gameObject()->SetActive(true);
    b->SetBreakAll();
    if (!b->brickList1.empty() && b->brickList1.front())
      b->CheckBrickListHit(b->brickList1.front()->gameObject()->name, 12.f);
  }
  // Let the bricks' contacts, the first bombs and throws bring every free
  // list to its peak before counting.
  g.engine.RunFrames(2 * kFramesPerSecond);
  long long frames = 0;
  eng::PhysicsWorld* world = eng::PhysicsWorld::Current();
  const double bulletBefore = world ? world->bulletStepSeconds() : 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    BusySecond(g.engine);
    frames += kFramesPerSecond;
  }
  const long long allocs = bench::Allocations() - before;
  const double seconds = static_cast<double>(frames) / kFramesPerSecond;
  // Bullet's own step per simulated second, and the whole frame against it
  // (the wall-time twin of the callgrind ratio; read it from the median run).
  if (world && seconds > 0) state.counters["bullet_ms"] = (world->bulletStepSeconds() - bulletBefore) * 1e3 / seconds;
  state.counters["simulated_s"] = seconds;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["monsters"] = gm->CurrentLevelManager() ? gm->CurrentLevelManager()->EnemyAmount : 0;
  state.counters["hostages"] = gm->CurrentLevelManager() ? gm->CurrentLevelManager()->HostageAmount : 0;
  state.counters["buildings"] = static_cast<double>(buildings.size());
}
BENCHMARK(BM_BusySecond)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  dtAllocSetCustom(CountedDetourAlloc, CountedFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
