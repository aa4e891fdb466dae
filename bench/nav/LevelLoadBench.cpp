// The whole start of every normal level as the app has it headless: from the
// start request (GameManager::LoadLevel) through the frames that build the
// scene, bake or read its navmesh and register the level, the tap on play,
// to the first frame of play (bench/nav/LevelGame.h).
//  - LevelLoad/warm/level_NN: the level's navmesh is in the cache;
//  - LevelLoad/cold/level_NN: the navmesh cache folder is empty.
// Each level is played once untimed first (`first_ms`), so the figures are
// the load itself and not the one-off making of templates the run had not
// needed before; the clips are made before any level (LevelGame). Wall time:
// the cache is files. For instruction counts, run it under callgrind with
// --toggle-collect='*LevelLoad(benchmark*'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "LevelGame.h"

namespace {

bench::LevelGame* g_game = nullptr;

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void LevelLoad(benchmark::State& state, int level, bool warm) {
  bench::LevelGame& g = *g_game;
  const auto t0 = std::chrono::steady_clock::now();
  if (!g.PlayLevel(level)) {
    state.SkipWithError("the level never started");
    return;
  }
  state.counters["first_ms"] = MsSince(t0);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      std::error_code ec;
      std::filesystem::remove_all(g.navCacheDir(), ec);
      state.ResumeTiming();
    }
    if (!g.PlayLevel(level)) state.SkipWithError("the level never started");
  }
  state.counters["frames_to_lobby"] = g.framesToLobby();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::LevelGame game;
  if (!game.ok()) {
    std::fprintf(stderr, "bench_level_load: the game did not reach its first lobby\n");
    return 1;
  }
  g_game = &game;
  for (int level = 1; level <= game.levelCount(); ++level)
    for (bool warm : {true, false}) {
      char name[48];
      std::snprintf(name, sizeof name, "LevelLoad/%s/level_%02d", warm ? "warm" : "cold", level);
      benchmark::RegisterBenchmark(name, LevelLoad, level, warm)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(warm ? 10 : 5);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_game = nullptr;
  return 0;
}
