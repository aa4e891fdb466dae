// Soak: the bot plays levels 1-30 again and again in one process, with a new
// seed each round, both skills, revives taken and lost attempts retried,
// until a number of levels has been played. After every round it samples the
// live heap (the sanitizer allocator's count when there is one) and the
// resident size; at the end it prints the growth after warm-up.
//
// Each round starts as a new player: the stored values are emptied and the
// live level record made fresh first, so what one round left (the shrinking
// time limit of levels below 20, the bonus-level counters, the coins) does
// not make the next one harder or easier; the process, its caches and its
// objects stay, which is what the soak watches. --returning-player 1
// keeps the stored values from round to round instead (each line says which).
//
//   soak [--levels 1000] [--seed 1] [--data-dir DIR] [--warmup-rounds 2] [--attempts 1]
//        [--returning-player 1]
//
// Exit 0 unless a round got stuck (no attempt finished); a round may end on
// a level the bot lost on every try, which is counted but is no fault. A
// sanitizer report stops the process (halt_on_error), which is the crash.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "engine/data/UserDataPath.h"
#include "game/bot/AutoplayRun.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"
#include "platform/desktop/DesktopPlatform.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#endif
#if defined(SOAK_ASAN)
// The sanitizer runtime's count of live heap bytes (its header is not
// installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

double LiveHeapMb() {
#if defined(SOAK_ASAN)
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
  return static_cast<double>(mallinfo2().uordblks) / (1 << 20);
#endif
}

double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct Sample {
  int levels = 0;
  double gameSeconds = 0, wallSeconds = 0, heapMb = 0, residentMb = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int levelsWanted = 1000, warmup = 2, showAttempts = 0, returning = 0;
  unsigned long long seed = 1;
  std::string dataDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--levels")
      levelsWanted = std::atoi(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--data-dir")
      dataDir = argv[i + 1];
    else if (a == "--warmup-rounds")
      warmup = std::atoi(argv[i + 1]);
    else if (a == "--attempts")
      showAttempts = std::atoi(argv[i + 1]);
    else if (a == "--returning-player")
      returning = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "soak: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  bool ownDir = false;
  if (dataDir.empty()) {
    char tmpl[] = "/tmp/soak-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    dataDir = tmpl;
    ownDir = true;
  }

  int lostRounds = 0, stuckRounds = 0;
  std::vector<Sample> samples;
  {
    eng::Engine engine;
    eng::Random::InitState(seed);
    game::content::BootConfig boot;
    boot.platform = platform::DesktopPlatform::Factory();
    boot.dataDir = dataDir;
    game::content::BootResult started = game::content::Boot(engine, boot);
    if (!started.ok) {
      std::fprintf(stderr, "soak: start-up error: %s\n", started.error.c_str());
      return 2;
    }
    game::content::RuntimeOptions rt;
    rt.navCacheDir = dataDir + "/navcache";
    rt.audioDevice = false;
    rt.drawUi = false;
    game::content::Runtime runtime(engine, rt);
    if (!engine.LoadSceneImmediate(0)) {
      std::fprintf(stderr, "soak: the main scene could not be built\n");
      return 2;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    Sample total;
    int attempts = 0;
    for (int round = 0; total.levels < levelsWanted; ++round) {
      game::bot::BotOptions o;
      o.levelFrom = 1;
      o.levelTo = 30;
      o.seed = seed + static_cast<unsigned long long>(round);
      o.skill = round % 2 ? game::bot::Skill::Average : game::bot::Skill::Perfect;
      o.tries = 8;
      // Every third round takes the revive video; every fourth loses its
      // first attempt of each level on purpose, so retries are played.
      o.revivesWanted = round % 3 == 0 ? 1 : 0;
      o.passiveAttempts = round % 4 == 1 ? 1 : 0;
      // Attempt lines only when asked (--attempts 1): a soak prints a line a round.
      if (!showAttempts) o.print = [](const std::string&) {};
      // Each round draws as a fresh run with its seed would.
      eng::Random::InitState(o.seed);
      if (!returning) {
        eng::PlayerPrefs::DeleteAll();
        // The live level record is kept in memory too: a new player's.
        if (game::GameManager* gm = game::GameManager::Instance())
          if (game::PlayerDataManager* data = gm->GetPlayerDataManager()) data->SetDataLevel(game::DataLevel{});
      }
      game::bot::RunReport r = game::bot::PlayLevels(engine, runtime, o);
      if (r.exitCode == 1) ++lostRounds;
      if (r.exitCode == 3) ++stuckRounds;
      attempts += static_cast<int>(r.attempts.size());
      total.levels += r.levelsWon;
      total.gameSeconds += r.simulatedSeconds;
      total.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      total.heapMb = LiveHeapMb();
      total.residentMb = ResidentMb();
      samples.push_back(total);
      std::printf(
          "round %d: player=%s seed=%llu skill=%s revives=%d passive=%d won=%d attempts=%zu exit=%d | levels=%d "
          "game=%.0fs wall=%.0fs heap=%.2fMB rss=%.1fMB\n",
          round + 1, returning ? "returning" : "new", static_cast<unsigned long long>(o.seed),
          round % 2 ? "average" : "perfect", o.revivesWanted, o.passiveAttempts, r.levelsWon, r.attempts.size(),
          r.exitCode, total.levels, total.gameSeconds, total.wallSeconds, total.heapMb, total.residentMb);
      std::fflush(stdout);
    }
    std::printf("levels=%d attempts=%d rounds=%zu lost_rounds=%d stuck_rounds=%d\n", total.levels, attempts,
                samples.size(), lostRounds, stuckRounds);
    if (static_cast<int>(samples.size()) > warmup) {
      // Growth from the end of warm-up to the end, per hour of game and of wall time.
      const Sample& a = samples[static_cast<size_t>(warmup > 0 ? warmup - 1 : 0)];
      const Sample& b = samples.back();
      const double gameH = (b.gameSeconds - a.gameSeconds) / 3600, wallH = (b.wallSeconds - a.wallSeconds) / 3600;
      std::printf(
          "after warm-up: heap %.2f -> %.2f MB (%.3f MB/game-hour, %.3f MB/wall-hour), "
          "rss %.1f -> %.1f MB (%.3f MB/game-hour)\n",
          a.heapMb, b.heapMb, gameH > 0 ? (b.heapMb - a.heapMb) / gameH : 0.0,
          wallH > 0 ? (b.heapMb - a.heapMb) / wallH : 0.0, a.residentMb, b.residentMb,
          gameH > 0 ? (b.residentMb - a.residentMb) / gameH : 0.0);
    }
    eng::PlayerPrefs::SetStore(nullptr);
  }
  if (ownDir) std::filesystem::remove_all(dataDir);
  return stuckRounds == 0 ? 0 : 1;
}
