// Cost of the bot's headless runs: the peak memory of a 30-level run and the
// wall time one simulated second of a busy level takes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "game/bot/AutoplayRun.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"

namespace {

double MaxRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// The game headless from a fresh install, as the app starts it.
struct Game {
  eng::Engine engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;

  explicit Game(uint64_t seed) {
    eng::Random::InitState(seed);
    game::content::BootConfig cfg;
    cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
    cfg.memoryStore = true;
    cfg.dataDir = bench::ScratchDir();
    boot = game::content::Boot(engine, cfg);
    runtime = std::make_unique<game::content::Runtime>(engine, game::content::RuntimeOptions{});
    engine.LoadSceneImmediate(0);
  }
  ~Game() {
    runtime.reset();
    boot = {};
    eng::PlayerPrefs::SetStore(nullptr);
  }
  game::bot::RunReport Play(game::bot::BotOptions o) {
    o.print = [](const std::string&) {};
    return game::bot::PlayLevels(engine, *runtime, o);
  }
};

// Levels 1-30 in one game; a level the bot cannot win in five attempts is
// passed over so that every level is loaded and played.
void BM_ThirtyLevelRun(benchmark::State& state) {
  for (auto _ : state) {
    Game g(static_cast<uint64_t>(state.range(0)));
    int level = 1, won = 0;
    double simulated = 0;
    while (level <= 30) {
      game::bot::BotOptions o;
      o.levelFrom = level;
      o.levelTo = 30;
      o.seed = static_cast<uint64_t>(state.range(0));
      game::bot::RunReport r = g.Play(o);
      won += r.levelsWon;
      simulated += r.simulatedSeconds;
      int last = level;
      for (const auto& a : r.attempts) last = std::max(last, a.level);
      level = last + 1;
    }
    state.counters["levels_won"] = won;
    state.counters["game_s"] = simulated;
  }
  state.counters["max_rss_mb"] = MaxRssMb();
}
BENCHMARK(BM_ThirtyLevelRun)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Level 30 with every monster alive for the whole countdown (the bot never
// fires): wall seconds per simulated second.
void BM_BusyLevelSecond(benchmark::State& state) {
  for (auto _ : state) {
    Game g(1);
    game::bot::BotOptions o;
    o.levelFrom = o.levelTo = 30;
    o.tries = 1;
    o.passiveAttempts = 1;
    const auto t0 = std::chrono::steady_clock::now();
    game::bot::RunReport r = g.Play(o);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["game_s"] = r.simulatedSeconds;
    state.counters["wall_s_per_game_s"] = r.simulatedSeconds > 0 ? wall / r.simulatedSeconds : 0;
  }
}
BENCHMARK(BM_BusyLevelSecond)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
