// Cost of the bot's headless runs: the peak memory of a 30-level run (the
// app itself in a fresh process, as a player's device runs it, and the bot
// inside this process) and the wall time one simulated second of a busy
// level takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "game/bot/AutoplayRun.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "platform/desktop/DesktopPlatform.h"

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
    cfg.platform = platform::DesktopPlatform::Factory();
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

// The app's own configuration: `shooter --headless --autoplay --levels 1-30
// --seed 1` in a fresh process with an empty data folder (preferences on
// disk, navmesh, sound and picture caches made as it goes, no UI draw list).
// max_rss_mb is that process's peak resident memory (the target is 100 MB).
void BM_AppThirtyLevels(benchmark::State& state) {
  for (auto _ : state) {
    const std::string dir = bench::ScratchDir() + "/app" + std::to_string(state.iterations());
    std::filesystem::create_directories(dir);
    const std::string out = dir + "/bot.txt";
    std::vector<std::string> args = {SHOOTER_APP, "--headless", "--autoplay", "--levels", "1-30",
                                     "--seed",    "1",          "--data-dir", dir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int err = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
      state.SkipWithError("could not start the app");
      return;
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status)) {
      state.SkipWithError("the app did not exit normally");
      return;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The bot's summary is its last line ("won N/30 ...").
    std::ifstream lines(out);
    std::string line, last;
    while (std::getline(lines, line))
      if (!line.empty()) last = line;
    state.SetLabel(last);
    state.counters["max_rss_mb"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    state.counters["exit_code"] = WEXITSTATUS(status);
    state.counters["wall_s"] = wall;
  }
}
BENCHMARK(BM_AppThirtyLevels)->Iterations(1)->Unit(benchmark::kSecond);

// Levels 1-30 in one game inside this process (max_rss_mb is this whole
// benchmark program's peak); a level the bot cannot win in five attempts is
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
