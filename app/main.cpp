// The shooter executable: windowed, offscreen or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/content/Boot.h"

namespace {

int RunHeadless(eng::Engine& engine, const app::Options& opt) {
  int frames = opt.frames < 0 ? 600 : opt.frames;
  engine.RunFrames(frames);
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
