// The browser page's entry. The page turns its query string into the
// desktop binary's command line (?autoplay=1-5&seed=1 is --autoplay --levels
// 1-5 --seed 1); the game runs one frame per animation frame, drawn on a
// WebGL 2 canvas that fills the viewport, with its data folder on IndexedDB.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Lifecycle.h"
#include "Options.h"
#include "WindowEvents.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderApp.h"
#include "engine/render/ViewFit.h"
#include "engine/ui/UiSystem.h"
#include "game/entry/GameEntry.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPlatform.h"

namespace {

using platform::web::Page;
using platform::web::PageEvent;

// `?trace=console`: the page's device that prints each line as "trace: ...".
constexpr const char* kConsoleTrace = "/dev/trace";
// How long the bot may simulate undrawn frames in one animation frame.
constexpr double kBotBudgetMs = 12;
constexpr int kMaxBotFramesPerFrame = 60;

struct WebApp {
  app::Options opt;
  eng::Engine engine;
  std::unique_ptr<game::GameEntry> game;
  eng::RenderApp window;
  glm::ivec4 view{0, 0, 1, 1};
  std::unique_ptr<game::bot::SteppedRun> bot;
  std::unique_ptr<app::AppEventScript> script;
  std::unique_ptr<app::StartupProbe> probe;
  std::vector<eng::AppEvent> events;
  double lastMs = 0;
  bool hidden = false;
  bool lobbyShown = false;
  bool finished = false;
};

WebApp* g_app = nullptr;

// The portrait view inside the drawable, clear of the notch and home bar.
void Resize(WebApp& a, int w, int h) {
  int inset[4];  // top, right, bottom, left
  Page::SafeArea(inset);
  const int iw = std::max(1, w - inset[1] - inset[3]), ih = std::max(1, h - inset[0] - inset[2]);
  a.view = eng::FitView({iw, ih}, game::GameEntry::WidestViewAspect());
  a.view.x += inset[3];
  a.view.y += inset[2];  // GL rows count from the bottom
  a.window.renderer()->SetViewRect(a.view);
  a.game->ui().SetScreenSize({static_cast<float>(a.view.z), static_cast<float>(a.view.w)});
  eng::Camera::SetScreenSize(a.view.z, a.view.w);
}

// The page's visibility and focus reach the game's lifecycle: a hidden tab
// goes to the background (the game pauses) and comes back to the foreground.
void DeliverPageEvents(WebApp& a) {
  for (const PageEvent& e : Page::TakeEvents()) {
    eng::AppEvent ev;
    switch (e.kind) {
      case PageEvent::Kind::Hidden:
        if (a.hidden) continue;
        a.hidden = true;
        ev.kind = eng::AppEvent::Kind::EnterBackground;
        break;
      case PageEvent::Kind::Shown:
        if (!a.hidden) continue;
        a.hidden = false;
        ev.kind = eng::AppEvent::Kind::EnterForeground;
        break;
      case PageEvent::Kind::Blurred: ev.kind = eng::AppEvent::Kind::FocusLost; break;
      case PageEvent::Kind::Focused: ev.kind = eng::AppEvent::Kind::FocusGained; break;
    }
    app::DeliverAppEvent(*a.game, ev);
  }
}

void Finish(WebApp& a, int rc) {
  a.finished = true;
  emscripten_cancel_main_loop();
  std::string error;
  if (!a.game->Finish(&error)) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    rc = 2;
  }
  platform::web::DataFolder::Flush();
  std::printf("exit: %d\n", rc);
  std::fflush(stdout);
  Page::ReportExit(rc);
}

void Frame(void*) {
  WebApp& a = *g_app;
  if (a.finished) return;
  DeliverPageEvents(a);

  // The page's layout decides the canvas size; SDL keeps the drawing
  // buffer at that size times devicePixelRatio and reports the change.
  int cw = 0, ch = 0, ww = 0, wh = 0;
  Page::ViewportSize(cw, ch);
  SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
  if (sdlWindow) SDL_GetWindowSize(sdlWindow, &ww, &wh);
  if (sdlWindow && (cw != ww || ch != wh)) SDL_SetWindowSize(sdlWindow, cw, ch);

  if (!a.window.PumpEvents(a.events)) {
    Finish(a, 0);
    return;
  }
  for (const eng::AppEvent& e : a.events) {
    if (e.kind == eng::AppEvent::Kind::Resized)
      Resize(a, static_cast<int>(e.x), static_cast<int>(e.y));
    else if (a.bot)
      app::DeliverAppEvent(*a.game, e);  // the bot's run takes no pointer input
    else
      app::FeedWindowEvent(*a.game, e, a.view, a.window.height());
  }

  if (a.bot) {
    // The bot's frames are fixed steps: it plays as fast as the page can
    // simulate, and only the last frame of each animation frame is drawn.
    const double start = emscripten_get_now();
    a.window.Detach();
    for (int i = 0;; ++i) {
      const bool last = i >= kMaxBotFramesPerFrame || emscripten_get_now() - start > kBotBudgetMs;
      if (last) a.window.Attach(a.engine);
      if (!a.bot->Step()) {
        Finish(a, a.bot->report().exitCode);
        return;
      }
      if (last) break;
    }
  } else {
    const double now = emscripten_get_now();
    const float dt = a.lastMs > 0 ? static_cast<float>((now - a.lastMs) / 1000.0) : 1.f / 60.f;
    a.lastMs = now;
    a.engine.Frame(std::clamp(dt, 0.f, 0.1f));
    a.probe->AfterFrame(*a.game, a.game->ui());
    a.script->AfterFrame(a.engine, *a.game);
    a.game->AfterFrame();
    if (!a.lobbyShown && a.game->LobbyTakesTap(a.game->ui())) {
      a.lobbyShown = true;
      Page::ReportLobbyInteractive();
    }
  }
  a.window.Present();
  // The trace and the result lines reach the console once per frame.
  std::fflush(nullptr);
  platform::web::DataFolder::Flush();
}

}  // namespace

// Called by the page when it is hidden or left: a hidden tab gets no
// animation frames, so the game hears of it at once.
extern "C" EMSCRIPTEN_KEEPALIVE void shooter_web_page_events() {
  if (g_app && !g_app->finished && g_app->game) DeliverPageEvents(*g_app);
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opt = app::ParseOptions(args, &error);
  if (!opt) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    Page::Message("The address asks for something the game does not know: " + error);
    return 2;
  }
  g_app = new WebApp;  // lives as long as the page
  WebApp& a = *g_app;
  a.opt = *opt;

  game::EntryOptions entry;
  entry.seed = a.opt.seed;
  entry.dataDir = a.opt.dataDir.empty() ? platform::web::DataFolder::kPath : a.opt.dataDir;
  entry.settingsFile = a.opt.settingsFile;
  entry.audioDevice = true;
  entry.drawUi = true;
  entry.startLevel = a.opt.level;
  entry.openScreen = a.opt.open;
  entry.traceFile = a.opt.traceFile == "console" ? kConsoleTrace : a.opt.traceFile;
  entry.startupCover = !a.opt.autoplay;
  entry.platform = platform::WebPlatform::Factory();
  a.game = std::make_unique<game::GameEntry>(a.engine, entry);
  if (!a.game->Start(&error)) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    Page::Message("The game could not start: " + error);
    return 2;
  }
  if (!a.game->warning().empty()) std::fprintf(stderr, "shooter: warning: %s\n", a.game->warning().c_str());
  const int levels = a.game->LevelCount();
  const int asked = std::max(a.opt.level, a.opt.autoplay ? a.opt.levelTo : 0);
  if (levels > 0 && asked > levels) {
    std::fprintf(stderr, "shooter: level %d is past the last level (%d)\n", asked, levels);
    Page::Message("There is no level " + std::to_string(asked) + " (the last is " + std::to_string(levels) + ").");
    return 2;
  }
  if (a.opt.logLifecycle) app::AddLifecycleLogger();
  if (!platform::web::DataFolder::Persistent())
    Page::Message("This browser does not let the page keep data: progress lasts until the page is closed.");

  int w = 0, h = 0;
  Page::ViewportSize(w, h);
  if (!a.window.Open(eng::RenderMode::Windowed, w, h)) {
    Page::Message("This browser cannot show the game: it needs WebGL 2.");
    return 1;
  }
  a.window.Attach(a.engine);
  a.window.renderer()->AddOverlay(&a.game->ui().drawList());
  Resize(a, a.window.width(), a.window.height());
  Page::Listen();

  if (a.opt.autoplay) a.bot = a.game->StepAutoplay(app::BotOptionsOf(a.opt));
  std::vector<app::InjectedAppEvent> injected;
  if (!a.opt.appEvents.empty()) app::ParseAppEvents(a.opt.appEvents, injected, nullptr);
  a.script = std::make_unique<app::AppEventScript>(std::move(injected));
  a.probe = std::make_unique<app::StartupProbe>(a.opt.startupTimes);
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
  return 0;
}
