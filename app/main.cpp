// The shooter executable: windowed, offscreen or headless.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Lifecycle.h"
#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderApp.h"
#include "engine/render/ViewFit.h"
#include "engine/ui/UiSystem.h"
#include "game/bot/Session.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/core/TraceWriter.h"
#include "game/entry/GameEntry.h"
#include "platform/store/SdlVibration.h"
#include "platform/store/StoreLink.h"

namespace {

// A folder for one run, removed when the run ends.
struct TempDir {
  std::string path;
  bool Make() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "shooter-replay-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return false;
    path = tmpl;
    return true;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The session being recorded or played back (at most one of them).
game::session::Recorder* g_recorder = nullptr;
game::session::Player* g_player = nullptr;

game::AutoplayOptions BotOptionsOf(const app::Options& opt) {
  game::AutoplayOptions b;
  b.levelFrom = opt.levelFrom;
  b.levelTo = opt.levelTo;
  b.seed = opt.seed;
  b.skill = opt.botSkill == app::BotSkill::Average ? game::bot::Skill::Average : game::bot::Skill::Perfect;
  b.tries = opt.tries;
  return b;
}

std::vector<app::InjectedAppEvent> AppEventsOf(const app::Options& opt) {
  std::vector<app::InjectedAppEvent> events;
  if (!opt.appEvents.empty()) app::ParseAppEvents(opt.appEvents, events, nullptr);
  return events;
}

int RunHeadless(eng::Engine& engine, game::GameEntry& game, const app::Options& opt) {
  int frames = opt.frames < 0 ? 600 : opt.frames;
  app::AppEventScript script(AppEventsOf(opt));
  app::StartupProbe probe(opt.startupTimes);
  if (g_player) {
    // A replay runs the recorded frames with their own time steps.
    while (!g_player->done()) {
      g_player->Step();
      game.AfterFrame();
    }
    return 0;
  }
  for (int i = 0; i < frames || (!probe.done() && i < 100000); ++i) {
    engine.Frame();
    probe.AfterFrame(game, game.runtime().ui());
    script.AfterFrame(engine);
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
  // A portrait game: a wider window shows the portrait view with bars.
  glm::ivec4 view{0, 0, opt.width, opt.height};
  auto resize = [&](int w, int h) {
    view = eng::FitView({w, h}, game::GameEntry::WidestViewAspect());
    window.renderer()->SetViewRect(view);
    runtime.ui().SetScreenSize({static_cast<float>(view.z), static_cast<float>(view.w)});
    eng::Camera::SetScreenSize(view.z, view.w);
  };
  resize(window.width(), window.height());

  std::vector<eng::AppEvent> events;
  if (opt.autoplay) {
    // The bot drives the frames; each one is shown, and closing the window
    // ends the run. The person's own input is not fed to the game.
    int shown = 0;
    int rc = game.Autoplay(BotOptionsOf(opt), [&] {
      if (g_recorder) g_recorder->AfterBotTick();
      if (!window.PumpEvents(events)) return false;
      for (const eng::AppEvent& e : events) {
        if (e.kind == eng::AppEvent::Kind::Resized) resize(static_cast<int>(e.x), static_cast<int>(e.y));
        app::DeliverAppEvent(engine, e);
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
    if (g_player) {
      // A replay shown on screen: the recorded frames, not the person's input.
      if (g_player->done()) break;
      for (const eng::AppEvent& e : events)
        if (e.kind == eng::AppEvent::Kind::Resized) resize(static_cast<int>(e.x), static_cast<int>(e.y));
      g_player->Step();
      game.AfterFrame();
      window.Present();
      continue;
    }
    for (const eng::AppEvent& e : events) {
      switch (e.kind) {
        case eng::AppEvent::Kind::PointerDown:
        case eng::AppEvent::Kind::PointerUp:
        case eng::AppEvent::Kind::PointerMove: {
          if (e.kind == eng::AppEvent::Kind::PointerMove && !e.pressed && e.touch) break;
          const glm::vec2 p = eng::WindowToView({e.x, e.y}, view, window.height());
          if (e.kind == eng::AppEvent::Kind::PointerDown && !eng::InsideView(p, view)) break;  // a press on a bar
          runtime.input().Feed(eng::PointerEvent::FromWindow(PhaseOf(e.kind), e.pointerId, p,
                                                             static_cast<float>(view.w), e.touch, e.button));
          break;
        }
        case eng::AppEvent::Kind::Key: runtime.input().Feed(eng::KeyEvent{e.key, e.pressed}); break;
        case eng::AppEvent::Kind::Resized: resize(static_cast<int>(e.x), static_cast<int>(e.y)); break;
        case eng::AppEvent::Kind::FocusLost:
        case eng::AppEvent::Kind::FocusGained:
          if (g_recorder) g_recorder->AppPause(e.kind == eng::AppEvent::Kind::FocusLost);
          app::DeliverAppEvent(engine, e);
          break;
        default: app::DeliverAppEvent(engine, e); break;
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
    probe.AfterFrame(game, runtime.ui());
    script.AfterFrame(engine);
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

  game::trace::TraceWriter traceWriter;
  if (!opt->traceFile.empty() && !traceWriter.Open(opt->traceFile, &error)) {
    std::fprintf(stderr, "shooter: cannot write the trace: %s\n", error.c_str());
    return 2;
  }
  game::trace::ScopedSink traceSink(traceWriter.isOpen() ? &traceWriter : nullptr);

  game::session::Recording replay;
  TempDir replayDir;
  if (!opt->replayFile.empty()) {
    if (!game::session::Load(opt->replayFile, replay, &error)) {
      std::fprintf(stderr, "shooter: cannot replay %s: %s\n", opt->replayFile.c_str(), error.c_str());
      return 2;
    }
    if (!replayDir.Make()) {
      std::fprintf(stderr, "shooter: cannot replay: no temporary folder\n");
      return 2;
    }
    // The run as recorded: its seed, its start, its settings, its preferences,
    // in a data folder of its own so the player's data is left alone.
    opt->seed = replay.seed;
    opt->level = replay.startLevel;
    opt->autoplay = false;
    opt->dataDir = replayDir.path + "/data";
    opt->settingsFile = replayDir.path + "/settings.json";
    if (std::FILE* f = std::fopen(opt->settingsFile.c_str(), "wb")) {
      std::fwrite(replay.settingsText.data(), 1, replay.settingsText.size(), f);
      std::fclose(f);
    }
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
  // The bot starts without the cover too: its seeded play is measured from a
  // lobby that takes the first tap, and a later first tap shifts every timed
  // wait of the run against the game clock. So do recorded and replayed
  // sessions: the cover's timed ad would not replay frame for frame.
  entry.startupCover = !opt->autoplay && opt->recordFile.empty() && opt->replayFile.empty();
  // With a real window a person can follow store links and feel vibration.
  platform::SdlUrlOpener opener;
  platform::SdlVibration vibration;
  if (opt->mode == app::Mode::Windowed) {
    entry.devices.urlOpener = &opener;
    entry.devices.vibration = &vibration;
  }
  std::unique_ptr<game::session::Recorder> recorder;
  std::unique_ptr<game::session::Player> player;
  struct Forget {
    ~Forget() { g_recorder = nullptr, g_player = nullptr; }
  } forget;
  // The session starts from the preferences the run found (or replays them),
  // before the main scene reads any.
  entry.beforeScene = [&](eng::PreferenceStore* store) {
    const std::string assetsDir = game::content::DefaultAssetsDir();
    if (!opt->replayFile.empty()) {
      if (store) game::session::RestorePrefs(replay, *store);
      if (replay.build != game::session::BuildIdentity() || replay.dataDigest != game::session::DataDigest(assetsDir))
        std::fprintf(stderr, "shooter: warning: %s was recorded by another build; the game may have changed since\n",
                     opt->replayFile.c_str());
      player = std::make_unique<game::session::Player>(engine, replay);
      g_player = player.get();
    } else if (!opt->recordFile.empty()) {
      recorder = std::make_unique<game::session::Recorder>(engine);
      game::session::Recording& r = recorder->recording();
      r.build = game::session::BuildIdentity();
      r.seed = opt->seed;
      r.startLevel = opt->level;
      std::ifstream settings(opt->settingsFile.empty() ? assetsDir + "/settings.json" : opt->settingsFile,
                             std::ios::binary);
      r.settingsText.assign(std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>());
      r.settingsDigest = game::session::Digest(r.settingsText);
      r.dataDigest = game::session::DataDigest(assetsDir);
      if (store) r.prefs = store->Entries();
      g_recorder = recorder.get();
    }
  };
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
  if (opt->logLifecycle) app::AddLifecycleLogger();

  int rc = 0;
  switch (opt->mode) {
    case app::Mode::Headless:
      if (opt->autoplay)
        rc = game.Autoplay(BotOptionsOf(*opt), [] {
          if (g_recorder) g_recorder->AfterBotTick();
          return true;
        });
      else
        rc = RunHeadless(engine, game, *opt);
      break;
    case app::Mode::Offscreen:
    case app::Mode::Windowed: rc = RunRendered(engine, game, *opt); break;
  }
  if (recorder && !game::session::Save(recorder->recording(), opt->recordFile, &error)) {
    std::fprintf(stderr, "shooter: cannot save the recording: %s\n", error.c_str());
    return 2;
  }
  return rc;
}
