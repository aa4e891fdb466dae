// Start-up and level loading of the real game, headless:
//  - MainSceneToLobby: from building the main scene to the first frame that
//    shows the lobby over level 1 (the loading cover's own wait aside);
//  - LevelLoad: from GameManager::LoadLevel to the level registering itself
//    (OnLevelFinishedLoading), for the largest level file, navmesh cached.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/data/PlayerPrefs.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/content/Templates.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

namespace fs = std::filesystem;

struct Game {
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
  explicit Game(const std::string& navCache) {
    game::content::BootConfig cfg;
    cfg.platform = platform::DesktopPlatform::Factory();
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    cfg.memoryStore = true;
    cfg.dataDir = bench::ScratchDir();
    boot = game::content::Boot(engine, cfg);
    game::content::RuntimeOptions rt;
    rt.navCacheDir = navCache;
    runtime = std::make_unique<game::content::Runtime>(engine, rt);
  }
  ~Game() {
    runtime.reset();
    eng::PlayerPrefs::SetStore(nullptr);
  }
  bool InLobby() {
    game::GameManager* gm = game::GameManager::Instance();
    return gm && gm->CurrentLevelManager() && gm->IsLobbyState;
  }
};

int LargestLevel() {
  int best = 1;
  uintmax_t size = 0;
  const auto& files = game::content::LevelFiles();
  for (size_t i = 3; i < files.size(); ++i) {
    uintmax_t s = fs::file_size(fs::path(SHOOTER_SOURCE_DIR "/assets/levels") / files[i].file);
    if (s > size) {
      size = s;
      best = static_cast<int>(i) - 2;
    }
  }
  return best;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void MainSceneToLobby(benchmark::State& state) {
  const std::string cache = bench::ScratchDir() + "/navcache";
  {  // level 1's navmesh baked once, as any start after the first finds it
    Game warm(cache);
    warm.engine.LoadSceneImmediate(0);
    for (int i = 0; i < 20 && !warm.InLobby(); ++i) warm.engine.Frame();
  }
  double boot = 0, scene = 0, frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Game g(cache);
    auto t1 = std::chrono::steady_clock::now();
    g.engine.LoadSceneImmediate(0);
    auto t2 = std::chrono::steady_clock::now();
    int n = 0;
    while (!g.InLobby() && n < 20) {
      g.engine.Frame();
      ++n;
    }
    auto t3 = std::chrono::steady_clock::now();
    boot += Ms(t0, t1);
    scene += Ms(t1, t2);
    frames += Ms(t2, t3);
    if (!g.InLobby()) state.SkipWithError("the lobby never showed");
  }
  // Where the time goes: start-up services, building the main scene, and
  // the frames up to the lobby (level load, first layout).
  const double k = static_cast<double>(state.iterations());
  state.counters["boot_ms"] = boot / k;
  state.counters["main_scene_ms"] = scene / k;
  state.counters["frames_ms"] = frames / k;
}
BENCHMARK(MainSceneToLobby)->Unit(benchmark::kMillisecond)->Iterations(10);

void LevelLoad(benchmark::State& state) {
  const std::string cache = bench::ScratchDir() + "/navcache";
  Game g(cache);
  g.engine.LoadSceneImmediate(0);
  for (int i = 0; i < 20 && !g.InLobby(); ++i) g.engine.Frame();
  game::GameManager* gm = game::GameManager::Instance();
  int level = LargestLevel();
  gm->GetDataLevel().level = level;
  state.SetLabel("level " + std::to_string(level));
  gm->IsReplay = true;
  gm->LoadLevel();  // warm the navmesh cache
  for (int i = 0; i < 20 && !g.InLobby(); ++i) g.engine.Frame();
  for (auto _ : state) {
    gm->IsReplay = true;
    gm->LoadLevel();
    int frames = 0;
    while (!g.InLobby() && frames < 20) {
      g.engine.Frame();
      ++frames;
    }
    if (!g.InLobby()) state.SkipWithError("the level never registered");
  }
}
BENCHMARK(LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// Building each template once in a fresh engine (what the first level load pays).
void TemplateBuild(benchmark::State& state) {
  const std::string cache = bench::ScratchDir() + "/navcache";
  std::map<std::string, double> cost;
  for (auto _ : state) {
    Game g(cache);
    g.engine.LoadSceneImmediate(0);
    for (const std::string& name : game::content::TemplateNames()) {
      auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(game::content::FindTemplate(name));
      cost[name] += Ms(t0, std::chrono::steady_clock::now());
    }
  }
  for (auto& [name, ms] : cost) state.counters[name + "_ms"] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(TemplateBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
