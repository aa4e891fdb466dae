// The whole start of every normal level as the app has it headless: from the
// start request (GameManager::LoadLevel) through the frames that build the
// scene, bake or read its navmesh and register the level, the tap on play,
// to the first frame of play (bench/nav/LevelGame.h).
//  - LevelLoad/warm/level_NN: the level's navmesh is in the cache;
//  - LevelLoad/cold/level_NN: the navmesh cache folder is empty (a level's
//    first play on a device);
//  - LevelLoad/fresh/level_NN: the level's first load in a run that has only
//    shown the lobby over level 1, navmesh cached: this one also builds the
//    templates (maps, buildings, monsters) level 1 did not need.
// Warm and cold play each level once untimed first (`first_ms`), so they
// measure the load itself and not the one-off making of templates; the clips
// are made before any level (LevelGame). Wall time: the cache is files.
// Instruction counts per load: bench/nav/callgrind_loads.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "LevelGame.h"

namespace {

std::unique_ptr<bench::LevelGame> g_game;

enum class Mode { Warm, Cold, Fresh };

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void LevelLoad(benchmark::State& state, int level, Mode mode) {
  if (mode == Mode::Fresh) {
    for (auto _ : state) {
      state.PauseTiming();
      g_game.reset();
      g_game = std::make_unique<bench::LevelGame>();
      state.ResumeTiming();
      if (!g_game->ok() || !g_game->PlayLevel(level)) state.SkipWithError("the level never started");
    }
    return;
  }
  bench::LevelGame& g = *g_game;
  const auto t0 = std::chrono::steady_clock::now();
  if (!g.PlayLevel(level)) {
    state.SkipWithError("the level never started");
    return;
  }
  state.counters["first_ms"] = MsSince(t0);
  for (auto _ : state) {
    if (mode == Mode::Cold) {
      state.PauseTiming();
      std::error_code ec;
      std::filesystem::remove_all(bench::LevelGame::NavCacheDir(), ec);
      state.ResumeTiming();
    }
    if (!g.PlayLevel(level)) state.SkipWithError("the level never started");
  }
  state.counters["frames_to_lobby"] = g.framesToLobby();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_game = std::make_unique<bench::LevelGame>();
  if (!g_game->ok()) {
    std::fprintf(stderr, "bench_level_load: the game did not reach its first lobby\n");
    return 1;
  }
  const struct {
    Mode mode;
    const char* name;
    int iterations;
  } modes[] = {{Mode::Warm, "warm", 10}, {Mode::Cold, "cold", 5}, {Mode::Fresh, "fresh", 3}};
  for (int level = 1; level <= g_game->levelCount(); ++level)
    for (const auto& m : modes) {
      char name[48];
      std::snprintf(name, sizeof name, "LevelLoad/%s/level_%02d", m.name, level);
      benchmark::RegisterBenchmark(name, LevelLoad, level, m.mode)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(m.iterations);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_game.reset();
  return 0;
}
