// The busiest level as it plays, from the moment its building breaks: level
// 20's five monsters walking and attacking among its hostages and buildings,
// one building's bricks flying. As a player does, the start-up app-open ad is
// watched to its end and closed first; then play is started as the lobby's
// play button does, nobody shoots, and after two seconds of walking (navmesh
// cached, pools filling) a building is broken; from then on every simulated
// second is measured until the level is decided (its end event; or 60 s).
// Reports the mean and the peak second (wall time), heap allocations from the
// break on (the first second, where pools may still grow, and all later ones,
// target 0; SQLite's are among them, and on their own as
// allocs_store_from_break), and bullet_ms: Bullet's own step per simulated
// second, the floor the frame is compared with. The end of the level (the wait before the end
// screen, the screen opening, end events and saves: kEndSeconds) is reported
// on its own as end_ms and allocs_end. Wall times on a shared machine are
// noisy: use instruction counts.
//
// Instructions per second, mean and peak (each second is its own dump):
//   bench/play/callgrind_seconds.sh build/bench/play/bench_play
#include <DetourAlloc.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/physics/Physics.h"
#include "game/actors/breakables/BrokenBuilding.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/content/recipes/GameSounds.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/UiController.h"
#include "game/ui/UiMainLobby.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopPlatform.h"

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

// SQLite's (the preference store's) allocator too: a store write during play
// is heap work like any other. Its share is also reported on its own.
sqlite3_mem_methods sqliteDefault;
long long sqliteAllocations = 0;
void* CountedSqliteMalloc(int n) {
  bench::CountAllocation();
  ++sqliteAllocations;
  return sqliteDefault.xMalloc(n);
}
void* CountedSqliteRealloc(void* p, int n) {
  bench::CountAllocation();
  ++sqliteAllocations;
  return sqliteDefault.xRealloc(p, n);
}
void CountSqliteAllocations() {
  sqlite3_config(SQLITE_CONFIG_GETMALLOC, &sqliteDefault);
  static sqlite3_mem_methods counted = sqliteDefault;
  counted.xMalloc = CountedSqliteMalloc;
  counted.xRealloc = CountedSqliteRealloc;
  sqlite3_config(SQLITE_CONFIG_MALLOC, &counted);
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
    cfg.platform = platform::DesktopPlatform::Factory();
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    // The preference store on file (with the log file) in the scratch
    // folder, as a player's game keeps it: its writes during play count.
    cfg.memoryStore = false;
    cfg.dataDir = bench::ScratchDir();
    cfg.settingsText = R"({"network": {"reachability": "online"}})";
    boot = game::content::Boot(engine, cfg);
    game::content::RuntimeOptions rt;
    rt.navCacheDir = cfg.dataDir + "/navcache";
    rt.clipCacheDir = cfg.dataDir + "/cache/sounds";
    rt.spriteCacheDir = cfg.dataDir + "/cache/pictures";
    // As on a player's second run: every sound is in the cache folder, so
    // the first play of each reads it (as the game does) instead of making it.
    game::content::GameSounds::SetCacheDir(rt.clipCacheDir);
    for (int i = 0; i < game::content::GameSounds::kCount; ++i)
      for (uint32_t seed = 1; seed <= 7; ++seed)
        (void)game::content::GameSounds::Lazy(static_cast<game::content::GameSound>(i), seed)->frames();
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

// Kept out of line so callgrind can collect inside it alone. A second ends
// early once the level is decided.
// Answers the frames it ran.
[[gnu::noinline]] int BusySecond(eng::Engine& engine, const game::LevelManager& level) {
  int i = 0;
  for (; i < kFramesPerSecond && level.Result() == game::LevelResult::NotDecided; ++i) engine.Frame();
  return i;
}

// The start-up app-open ad, watched until it may be closed and then closed,
// and the frames that hand the screen back (the next ad loads meanwhile).
// Answers whether an ad was shown.
bool GetPastAppOpenAd(eng::Engine& engine) {
  platform::IAppOpenAdSdk* sdk = platform::Platform::AppOpen();
  if (!sdk) return false;
  platform::ShowingAppOpenAd ad;
  bool seen = false;
  for (int i = 0; i < 20 * kFramesPerSecond; ++i) {
    const bool showing = sdk->ReadCurrentAd(ad);
    seen = seen || showing;
    if (seen && !showing) break;
    if (showing && ad.secondsLeft <= 0) sdk->Close();
    engine.Frame();
  }
  engine.RunFrames(2 * kFramesPerSecond);
  return seen;
}

// From the level's end event to the end screen and past its first frames.
constexpr int kEndSeconds = 2;

constexpr int kMaxSeconds = 60;

void BM_LevelFromBreak(benchmark::State& state) {
  for (auto _ : state) {
    Game g;
    game::GameManager* gm = game::GameManager::Instance();
    gm->GetDataLevel().level = kLevel;
    for (int i = 0; i < 10 && !(gm->CurrentLevelManager() && gm->IsLobbyState); ++i) g.engine.Frame();
    if (!gm->CurrentLevelManager()) {
      state.SkipWithError("level did not load");
      return;
    }
    const bool appOpenAd = GetPastAppOpenAd(g.engine);
    gm->GetUiController()->UiMainLobby->OnClickBtnPlay();
    // Monsters on their way.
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
    game::LevelManager& level = *gm->CurrentLevelManager();
    const int monsters = level.EnemyAmount;
    const int hostages = level.HostageAmount;
    eng::PhysicsWorld* world = eng::PhysicsWorld::Current();
    const double bulletBefore = world ? world->bulletStepSeconds() : 0;
    std::vector<double> ms;
    ms.reserve(kMaxSeconds);  // the benchmark's own bookkeeping makes no allocation inside the count
    const long long allocsAtBreak = bench::Allocations();
    const long long sqliteAtBreak = sqliteAllocations;
    long long allocsFirst = 0;
    if (RUNNING_ON_VALGRIND) CALLGRIND_ZERO_STATS;
    const long long framesAtBreak = eng::Time::frameCount();
    while (static_cast<int>(ms.size()) < kMaxSeconds && level.Result() == game::LevelResult::NotDecided) {
      const auto t0 = std::chrono::steady_clock::now();
      const int frames = BusySecond(g.engine, level);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      // The second the level is decided in is cut short: named apart, so
      // the means are taken over full seconds.
      if (RUNNING_ON_VALGRIND) CALLGRIND_DUMP_STATS_AT(frames == kFramesPerSecond ? "second" : "partial second");
      if (ms.size() == 1) allocsFirst = bench::Allocations() - allocsAtBreak;
    }
    const long long allocsAll = bench::Allocations() - allocsAtBreak;
    const long long sqliteAll = sqliteAllocations - sqliteAtBreak;
    const double seconds = static_cast<double>(eng::Time::frameCount() - framesAtBreak) / kFramesPerSecond;
    const auto endT0 = std::chrono::steady_clock::now();
    g.engine.RunFrames(kEndSeconds * kFramesPerSecond);
    const double endMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - endT0).count();
    const long long allocsEnd = bench::Allocations() - allocsAtBreak - allocsAll;
    double sum = 0, peak = 0;
    int peakAt = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
      sum += ms[i];
      if (ms[i] > peak) peak = ms[i], peakAt = static_cast<int>(i) + 1;
    }
    state.SetIterationTime(sum / 1e3);
    state.counters["mean_ms_per_s"] = seconds > 0 ? sum / seconds : 0;
    state.counters["end_ms"] = endMs;
    state.counters["allocs_end"] = static_cast<double>(allocsEnd);
    state.counters["allocs_store_from_break"] = static_cast<double>(sqliteAll);
    state.counters["level_decided"] = level.Result() != game::LevelResult::NotDecided;
    state.counters["peak_ms"] = peak;
    state.counters["peak_second"] = peakAt;
    state.counters["simulated_s"] = seconds;
    if (world && seconds > 0)
      state.counters["bullet_ms_per_s"] = (world->bulletStepSeconds() - bulletBefore) * 1e3 / seconds;
    state.counters["allocs_first_s"] = static_cast<double>(allocsFirst);
    state.counters["allocs_after_first_s"] = static_cast<double>(allocsAll - allocsFirst);
    state.counters["app_open_ad"] = appOpenAd;
    state.counters["monsters"] = monsters;
    state.counters["hostages"] = hostages;
    state.counters["buildings"] = static_cast<double>(buildings.size());
    std::string perSecond;
    for (double v : ms) perSecond += std::to_string(static_cast<int>(v + 0.5)) + " ";
    state.SetLabel("ms per second: " + perSecond);
  }
}
BENCHMARK(BM_LevelFromBreak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  dtAllocSetCustom(CountedDetourAlloc, CountedFree);
  CountSqliteAllocations();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
