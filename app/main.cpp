// The shooter executable: windowed, offscreen or headless.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Lifecycle.h"
#include "Options.h"
#include "WindowEvents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderApp.h"
#include "engine/render/ViewFit.h"
#include "engine/ui/UiSystem.h"
#include "game/entry/GameEntry.h"
#include "game/ui/UiDump.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/store/SdlUrlOpener.h"
#include "platform/desktop/store/SdlVibration.h"

namespace {

std::vector<app::InjectedAppEvent> AppEventsOf(const app::Options& opt) {
  std::vector<app::InjectedAppEvent> events;
  if (!opt.appEvents.empty()) app::ParseAppEvents(opt.appEvents, events, nullptr);
  return events;
}

// Writes --ui-dump's file for the frame just run; false (said) when it cannot.
bool DumpUi(game::GameEntry& game, const app::Options& opt) {
  std::string why;
  if (opt.uiDump.empty() || game::WriteUiDump(game.ui(), opt.uiDump, &why)) return true;
  std::fprintf(stderr, "shooter: %s\n", why.c_str());
  return false;
}

int RunHeadless(eng::Engine& engine, game::GameEntry& game, const app::Options& opt) {
  int frames = opt.frames < 0 ? 600 : opt.frames;
  if (opt.sizeGiven) {
    game.ui().SetScreenSize({static_cast<float>(opt.width), static_cast<float>(opt.height)});
    eng::Camera::SetScreenSize(opt.width, opt.height);
  }
  app::AppEventScript script(AppEventsOf(opt));
  app::StartupProbe probe(opt.startupTimes);
  if (game.Replaying()) {
    // A replay runs the recorded frames with their own time steps and app events.
    while (!game.ReplayDone()) game.ReplayStep();
    return 0;
  }
  for (int i = 0; i < frames || (!probe.done() && i < 100000); ++i) {
    engine.Frame();
    probe.AfterFrame(game, game.ui());
    script.AfterFrame(engine, game);
    game.AfterFrame();
    if (i + 1 == frames && !DumpUi(game, opt)) return 1;
  }
  return 0;
}

// A window a person plays in, or an offscreen surface that renders frames.
int RunRendered(eng::Engine& engine, game::GameEntry& game, const app::Options& opt) {
  const bool offscreen = opt.mode == app::Mode::Offscreen;
  eng::RenderApp window;
  if (!window.Open(offscreen ? eng::RenderMode::Offscreen : eng::RenderMode::Windowed, opt.width, opt.height)) {
    std::fprintf(stderr, "shooter: no OpenGL ES 3.0 context could be created (try --headless)\n");
    return 1;
  }
  window.Attach(engine);
  window.renderer()->AddOverlay(&game.ui().drawList());
  // A portrait game: a wider window shows the portrait view with bars.
  glm::ivec4 view{0, 0, opt.width, opt.height};
  auto resize = [&](int w, int h) {
    view = eng::FitView({w, h}, game::GameEntry::WidestViewAspect());
    window.renderer()->SetViewRect(view);
    game.ui().SetScreenSize({static_cast<float>(view.z), static_cast<float>(view.w)});
    eng::Camera::SetScreenSize(view.z, view.w);
  };
  resize(window.width(), window.height());

  std::vector<eng::AppEvent> events;
  if (opt.autoplay) {
    // The bot drives the frames; each one is shown, and closing the window
    // ends the run. The person's own input is not fed to the game.
    int shown = 0;
    int rc = game.Autoplay(app::BotOptionsOf(opt), [&] {
      if (!window.PumpEvents(events)) return false;
      for (const eng::AppEvent& e : events) {
        if (e.kind == eng::AppEvent::Kind::Resized) resize(static_cast<int>(e.x), static_cast<int>(e.y));
        app::DeliverAppEvent(game, e);
      }
      if (opt.frames >= 0 && ++shown >= opt.frames) return false;
      window.Present();
      return true;
    });
    if (!opt.screenshot.empty() && !window.Screenshot(opt.screenshot))
      std::fprintf(stderr, "shooter: could not write %s\n", opt.screenshot.c_str());
    return rc;
  }
  app::AppEventScript script(AppEventsOf(opt));
  app::StartupProbe probe(opt.startupTimes);
  auto last = std::chrono::steady_clock::now();
  // Offscreen runs a fixed number of frames (default: a second's worth).
  int frames = opt.frames >= 0 ? opt.frames : (offscreen ? 60 : -1);
  for (int i = 0; frames < 0 || i < frames || (!probe.done() && i < 100000); ++i) {
    if (!window.PumpEvents(events)) break;
    if (game.Replaying()) {
      // A replay shown on screen: the recorded frames, not the person's input.
      if (game.ReplayDone()) break;
      for (const eng::AppEvent& e : events)
        if (e.kind == eng::AppEvent::Kind::Resized) resize(static_cast<int>(e.x), static_cast<int>(e.y));
      game.ReplayStep();
      window.Present();
      continue;
    }
    for (const eng::AppEvent& e : events) {
      if (e.kind == eng::AppEvent::Kind::Resized)
        resize(static_cast<int>(e.x), static_cast<int>(e.y));
      else
        app::FeedWindowEvent(game, e, view, window.height());
    }
    if (offscreen) {
      engine.Frame();
    } else {
      auto now = std::chrono::steady_clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      engine.Frame(std::min(dt, 0.1f));
    }
    probe.AfterFrame(game, game.ui());
    script.AfterFrame(engine, game);
    game.AfterFrame();
    // The frame is read back before it is presented (the back buffer is
    // undefined after a swap).
    if (i + 1 == frames && !opt.screenshot.empty() && !window.Screenshot(opt.screenshot)) {
      std::fprintf(stderr, "shooter: could not write %s\n", opt.screenshot.c_str());
      return 1;
    }
    if (i + 1 == frames && !DumpUi(game, opt)) return 1;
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

  // A replay plays the recorded input, never the bot.
  if (!opt->replayFile.empty()) opt->autoplay = false;
  eng::Engine engine;
  game::EntryOptions entry;
  entry.seed = opt->seed;
  entry.dataDir = opt->dataDir;
  entry.settingsFile = opt->settingsFile;
  entry.audioDevice = opt->mode == app::Mode::Windowed;
  entry.drawUi = opt->mode != app::Mode::Headless;
  entry.startLevel = opt->level;
  entry.openScreen = opt->open;
  entry.traceFile = opt->traceFile;
  entry.recordFile = opt->recordFile;
  entry.replayFile = opt->replayFile;
  // The bot starts without the cover too: its seeded play is measured from a
  // lobby that takes the first tap, and a later first tap shifts every timed
  // wait of the run against the game clock.
  entry.startupCover = !opt->autoplay;
  // The desktop services; with a real window a person can also follow store
  // links and feel vibration.
  platform::SdlUrlOpener opener;
  platform::SdlVibration vibration;
  platform::PlatformServices devices;
  devices.safeAreaTop = opt->safeTop >= 0.f ? opt->safeTop : app::DefaultSafeTop(opt->width, opt->height);
  if (opt->mode == app::Mode::Windowed) {
    devices.urlOpener = &opener;
    devices.vibration = &vibration;
  }
  entry.platform = platform::DesktopPlatform::Factory(devices);
  game::GameEntry game(engine, entry);
  if (!game.Start(&error)) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    return 2;
  }
  if (!game.warning().empty()) std::fprintf(stderr, "shooter: warning: %s\n", game.warning().c_str());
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
  if (game.Replaying()) {
    // A replay is shown at the size it was recorded at.
    if (const glm::ivec2 size = game.ReplayScreenSize(); size.x > 0) opt->width = size.x, opt->height = size.y;
  }
  if (opt->logLifecycle) app::AddLifecycleLogger();

  // The mixed sound, as the sound card would have played it.
  std::vector<float> audioOut;
  if (!opt->audioOut.empty())
    if (eng::AudioSystem* audio = eng::AudioSystem::Instance()) audio->CaptureTo(&audioOut);
  int rc = 0;
  switch (opt->mode) {
    case app::Mode::Headless:
      if (opt->autoplay)
        rc = game.Autoplay(app::BotOptionsOf(*opt));
      else
        rc = RunHeadless(engine, game, *opt);
      break;
    case app::Mode::Offscreen:
    case app::Mode::Windowed: rc = RunRendered(engine, game, *opt); break;
  }
  if (!opt->audioOut.empty()) {
    if (eng::AudioSystem* audio = eng::AudioSystem::Instance()) audio->CaptureTo(nullptr);
    if (!eng::WriteWav(opt->audioOut, audioOut, eng::Mixer::kChannels, eng::Mixer::kSampleRate)) {
      std::fprintf(stderr, "shooter: could not write %s\n", opt->audioOut.c_str());
      rc = rc ? rc : 1;
    }
  }
  if (!game.Finish(&error)) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    return 2;
  }
  return rc;
}
