// Runs the bot headless: bot_run FROM TO SEED perfect|average [TRIES [PASSIVE [REVIVES]]] [--no-slow-motion]
// Prints the bot's lines, then the run's cost (frames, game seconds, peak RSS).
// Runs as the headless app does: a preference store on disk, navmesh, sound
// and picture caches in the data folder (here the run's scratch folder, so
// every run starts cold), no UI draw list.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"
#include "game/bot/AutoplayRun.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelManager.h"
#include "platform/desktop/DesktopPlatform.h"

int main(int argc, char** argv) {
  // --no-slow-motion: every level ends without the last-shot view.
  bool noSlowMotion = false;
  if (argc > 1 && std::string(argv[argc - 1]) == "--no-slow-motion") {
    noSlowMotion = true;
    --argc;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: bot_run FROM TO SEED perfect|average [TRIES [PASSIVE [REVIVES]]] [--no-slow-motion]\n");
    return 2;
  }
  game::bot::BotOptions o;
  o.levelFrom = std::atoi(argv[1]);
  o.levelTo = std::atoi(argv[2]);
  o.seed = std::strtoull(argv[3], nullptr, 10);
  o.skill = std::string(argv[4]) == "average" ? game::bot::Skill::Average : game::bot::Skill::Perfect;
  if (argc > 5) o.tries = std::atoi(argv[5]);
  if (argc > 6) o.passiveAttempts = std::atoi(argv[6]);
  if (argc > 7) o.revivesWanted = std::atoi(argv[7]);

  eng::Engine engine;
  eng::Random::InitState(o.seed);
  game::content::BootConfig cfg;
  cfg.platform = platform::DesktopPlatform::Factory();
  cfg.assetsDir = SHOOTER_SOURCE_DIR "/assets";
  cfg.dataDir = bench::ScratchDir();
  game::content::BootResult boot = game::content::Boot(engine, cfg);
  if (!boot.ok) {
    std::fprintf(stderr, "start-up error: %s\n", boot.error.c_str());
    return 2;
  }
  int code = 0;
  game::bot::RunReport report;
  const auto t0 = std::chrono::steady_clock::now();
  {
    game::content::RuntimeOptions rt;
    rt.navCacheDir = cfg.dataDir + "/navcache";
    rt.clipCacheDir = cfg.dataDir + "/cache/sounds";
    rt.spriteCacheDir = cfg.dataDir + "/cache/pictures";
    rt.drawUi = false;
    game::content::Runtime runtime(engine, rt);
    if (!engine.LoadSceneImmediate(0)) return 2;
    report = game::bot::PlayLevels(engine, runtime, o, [noSlowMotion] {
      if (noSlowMotion)
        if (game::GameManager* gm = game::GameManager::Instance())
          if (game::LevelManager* lm = gm->CurrentLevelManager()) lm->IsSlowMotion = false;
      return true;
    });
    code = report.exitCode;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("cost: frames=%lld game_s=%.0f wall_s=%.1f max_rss_mb=%.1f\n", report.frames, report.simulatedSeconds,
              wall, static_cast<double>(ru.ru_maxrss) / 1024.0);
  eng::PlayerPrefs::SetStore(nullptr);
  return code;
}
