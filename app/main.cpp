// The shooter executable: windowed, offscreen or headless.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Runtime.h"
#include "game/entry/GameEntry.h"
#include "platform/store/SdlVibration.h"
#include "platform/store/StoreLink.h"

namespace {

game::AutoplayOptions BotOptionsOf(const app::Options& opt) {
  game::AutoplayOptions b;
  b.levelFrom = opt.levelFrom;
  b.levelTo = opt.levelTo;
  b.seed = opt.seed;
  b.skill = opt.botSkill == app::BotSkill::Average ? game::bot::Skill::Average : game::bot::Skill::Perfect;
  b.tries = opt.tries;
  return b;
}

int RunHeadless(eng::Engine& engine, game::GameEntry& game, const app::Options& opt) {
  int frames = opt.frames < 0 ? 600 : opt.frames;
  for (int i = 0; i < frames; ++i) {
    engine.Frame();
    game.AfterFrame();
  }
  return 0;
}

eng::PointerPhase PhaseOf(eng::AppEvent::Kind k) {
  switch (k) {
    case eng::AppEvent::Kind::PointerDown: return eng::PointerPhase::Down;
    case eng::AppEvent::Kind::PointerUp: return eng::PointerPhase::Up;
    default: return eng::PointerPhase::Move;
  }
}

// A window a person plays in, or an offscreen surface that renders frames.
int RunRendered(eng::Engine& engine, game::GameEntry& game, const app::Options& opt) {
  game::content::Runtime& runtime = game.runtime();
  const bool offscreen = opt.mode == app::Mode::Offscreen;
  eng::RenderApp window;
  if (!window.Open(offscreen ? eng::RenderMode::Offscreen : eng::RenderMode::Windowed, opt.width, opt.height)) {
    std::fprintf(stderr, "shooter: no OpenGL ES 3.0 context could be created (try --headless)\n");
    return 1;
  }
  window.Attach(engine);
  window.renderer()->AddOverlay(&runtime.ui().drawList());
  auto resize = [&](int w, int h) {
    runtime.ui().SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    eng::Camera::SetScreenSize(w, h);
  };
  resize(window.width(), window.height());

  std::vector<eng::AppEvent> events;
  if (opt.autoplay) {
    // The bot drives the frames; each one is shown, and closing the window
    // ends the run. The person's own input is not fed to the game.
    int shown = 0;
    int rc = game.Autoplay(BotOptionsOf(opt), [&] {
      if (!window.PumpEvents(events)) return false;
      for (const eng::AppEvent& e : events)
        if (e.kind == eng::AppEvent::Kind::Resized) resize(static_cast<int>(e.x), static_cast<int>(e.y));
      if (opt.frames >= 0 && ++shown >= opt.frames) return false;
      window.Present();
      return true;
    });
    if (!opt.screenshot.empty() && !window.Screenshot(opt.screenshot))
      std::fprintf(stderr, "shooter: could not write %s\n", opt.screenshot.c_str());
    return rc;
  }
  auto last = std::chrono::steady_clock::now();
  // Offscreen runs a fixed number of frames (default: a second's worth).
  int frames = opt.frames >= 0 ? opt.frames : (offscreen ? 60 : -1);
  for (int i = 0; frames < 0 || i < frames; ++i) {
    if (!window.PumpEvents(events)) break;
    for (const eng::AppEvent& e : events) {
      switch (e.kind) {
        case eng::AppEvent::Kind::PointerDown:
        case eng::AppEvent::Kind::PointerUp:
        case eng::AppEvent::Kind::PointerMove:
          if (e.kind == eng::AppEvent::Kind::PointerMove && !e.pressed && e.touch) break;
          runtime.input().Feed(eng::PointerEvent::FromWindow(PhaseOf(e.kind), e.pointerId, {e.x, e.y},
                                                             static_cast<float>(window.height()), e.touch, e.button));
          break;
        case eng::AppEvent::Kind::Key: runtime.input().Feed(eng::KeyEvent{e.key, e.pressed}); break;
        case eng::AppEvent::Kind::Resized: resize(static_cast<int>(e.x), static_cast<int>(e.y)); break;
        default: break;
      }
    }
    if (offscreen) {
      engine.Frame();
    } else {
      auto now = std::chrono::steady_clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      engine.Frame(std::min(dt, 0.1f));
    }
    game.AfterFrame();
    // The frame is read back before it is presented (the back buffer is
    // undefined after a swap).
    if (i + 1 == frames && !opt.screenshot.empty() && !window.Screenshot(opt.screenshot)) {
      std::fprintf(stderr, "shooter: could not write %s\n", opt.screenshot.c_str());
      return 1;
    }
    window.Present();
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
  game::EntryOptions entry;
  entry.dataDir = opt->dataDir;
  entry.settingsFile = opt->settingsFile;
  entry.audioDevice = opt->mode == app::Mode::Windowed;
  entry.drawUi = opt->mode != app::Mode::Headless;
  entry.startLevel = opt->level;
  entry.openScreen = opt->open;
  // With a real window a person can follow store links and feel vibration.
  platform::SdlUrlOpener opener;
  platform::SdlVibration vibration;
  if (opt->mode == app::Mode::Windowed) {
    entry.devices.urlOpener = &opener;
    entry.devices.vibration = &vibration;
  }
  game::GameEntry game(engine, entry);
  if (!game.Start(&error)) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    return 2;
  }
  // A level the build does not have is refused here rather than played as
  // another one (or waited for forever).
  {
    const int levels = game.LevelCount();
    const int asked = std::max(opt->level, opt->autoplay ? opt->levelTo : 0);
    if (levels > 0 && asked > levels) {
      std::fprintf(stderr, "shooter: level %d is past the last level (%d)\n", asked, levels);
      return 2;
    }
  }

  switch (opt->mode) {
    case app::Mode::Headless:
      if (opt->autoplay) return game.Autoplay(BotOptionsOf(*opt));
      return RunHeadless(engine, game, *opt);
    case app::Mode::Offscreen:
    case app::Mode::Windowed: return RunRendered(engine, game, *opt);
  }
  return 0;
}
