// The shooter executable: windowed, offscreen or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/DataDir.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/GameManager.h"

namespace {

// With --level N: play starts as soon as level N has loaded.
void StartPlayWhenLoaded(eng::Engine& engine, const app::Options& opt, bool& started) {
  if (started || opt.level < 1) return;
  game::GameManager* gm = game::GameManager::Instance();
  if (gm && gm->CurrentLevelManager() && gm->IsLobbyState) {
    gm->StartCurrentLevel();
    started = true;
  }
  (void)engine;
}

int RunHeadless(eng::Engine& engine, const app::Options& opt) {
  int frames = opt.frames < 0 ? 600 : opt.frames;
  bool started = false;
  for (int i = 0; i < frames; ++i) {
    engine.Frame();
    StartPlayWhenLoaded(engine, opt, started);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opt = app::ParseOptions(args, &error);
  if (!opt) {
    std::fprintf(stderr, "shooter: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (opt->help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }

  eng::Engine engine;
  eng::Random::InitState(opt->seed);
  game::content::BootConfig boot;
  boot.dataDir = opt->dataDir;
  boot.settingsFile = opt->settingsFile;
  game::content::BootResult started = game::content::Boot(engine, boot);
  if (!started.ok) {
    std::fprintf(stderr, "shooter: start-up error: %s\n", started.error.c_str());
    return 2;
  }
  game::content::RuntimeOptions rt;
  rt.navCacheDir = eng::ResolveDataDir(opt->dataDir) + "/navcache";
  rt.audioDevice = opt->mode == app::Mode::Windowed;
  game::content::Runtime runtime(engine, rt);
  if (opt->level >= 1) {
    // A start level for this run only: the saved progress is not rewritten.
    engine.sceneLoaded().Add([level = opt->level](eng::Scene* s) {
      if (s->buildIndex() != 0) return;
      if (auto* data = game::GameManager::Instance() ? game::GameManager::Instance()->GetPlayerDataManager() : nullptr)
        data->GetDataLevel().level = level;
    });
  }
  if (!engine.LoadSceneImmediate(0)) {
    std::fprintf(stderr, "shooter: the main scene could not be built\n");
    return 2;
  }

  switch (opt->mode) {
    case app::Mode::Headless:
      return RunHeadless(engine, *opt);
    case app::Mode::Offscreen:
    case app::Mode::Windowed:
      std::fprintf(stderr, "shooter: this build has no renderer; use --headless\n");
      return 2;
  }
  return 0;
}
