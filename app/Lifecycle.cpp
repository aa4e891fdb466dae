#include "Lifecycle.h"

#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderApp.h"
#include "engine/ui/UiSystem.h"
#include "game/entry/GameEntry.h"

namespace app {

bool ParseAppEvents(const std::string& text, std::vector<InjectedAppEvent>& out, std::string* error) {
  out.clear();
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    const size_t at = item.find('@');
    const std::string name = item.substr(0, at);
    InjectedAppEvent e;
    if (name == "background")
      e.kind = InjectedAppEvent::Kind::Background;
    else if (name == "foreground")
      e.kind = InjectedAppEvent::Kind::Foreground;
    else if (name == "focus-out")
      e.kind = InjectedAppEvent::Kind::FocusOut;
    else if (name == "focus-in")
      e.kind = InjectedAppEvent::Kind::FocusIn;
    else {
      if (error) *error = "--app-events: unknown event '" + name + "' (background, foreground, focus-out, focus-in)";
      return false;
    }
    const std::string when = at == std::string::npos ? "" : item.substr(at + 1);
    auto r = std::from_chars(when.data(), when.data() + when.size(), e.seconds);
    if (when.empty() || r.ec != std::errc() || r.ptr != when.data() + when.size() || e.seconds < 0) {
      if (error) *error = "--app-events: '" + item + "' needs @SECONDS >= 0";
      return false;
    }
    if (!out.empty() && e.seconds < out.back().seconds) {
      if (error) *error = "--app-events: events must be in time order";
      return false;
    }
    out.push_back(e);
  }
  if (out.empty() && error) *error = "--app-events needs at least one event";
  return !out.empty();
}

namespace {
// Focus and pause as the platform reports them, to `focus(bool)` and
// `pause(PauseSource, bool)`.
template <class Focus, class Pause>
bool Deliver(const eng::AppEvent& e, Focus focus, Pause pause) {
  using K = eng::AppEvent::Kind;
  switch (e.kind) {
    case K::FocusLost: focus(false); return true;
    case K::FocusGained: focus(true); return true;
    case K::Minimized: pause(eng::PauseSource::Window, true); return true;
    case K::Restored: pause(eng::PauseSource::Window, false); return true;
    case K::EnterBackground: pause(eng::PauseSource::Background, true); return true;
    case K::EnterForeground: pause(eng::PauseSource::Background, false); return true;
    default: return false;
  }
}
}  // namespace

bool DeliverAppEvent(eng::Engine& engine, const eng::AppEvent& e) {
  eng::AppLifecycle& life = engine.lifecycle();
  return Deliver(
      e, [&](bool f) { life.SetFocus(f); }, [&](eng::PauseSource s, bool p) { life.SetPaused(s, p); });
}

bool DeliverAppEvent(game::GameEntry& game, const eng::AppEvent& e) {
  return Deliver(
      e, [&](bool f) { game.SetAppFocus(f); }, [&](eng::PauseSource s, bool p) { game.SetAppPaused(s, p); });
}

template <class Focus, class Pause>
void AppEventScript::Run(eng::Engine& engine, Focus focus, Pause pause) {
  // The run's frames at 1/60 s each, not game time: a frozen game still
  // comes back on time, and a windowed run meets the same frames.
  const double now = static_cast<double>(engine.clock().frameCount) / 60.0;
  for (; next_ < events_.size() && events_[next_].seconds <= now + 1e-9; ++next_) {
    switch (events_[next_].kind) {
      case InjectedAppEvent::Kind::Background:
        // As a phone does: the focus goes first, then the app is paused.
        focus(false);
        pause(eng::PauseSource::Background, true);
        break;
      case InjectedAppEvent::Kind::Foreground:
        pause(eng::PauseSource::Background, false);
        focus(true);
        break;
      case InjectedAppEvent::Kind::FocusOut: focus(false); break;
      case InjectedAppEvent::Kind::FocusIn: focus(true); break;
    }
  }
}

void AppEventScript::AfterFrame(eng::Engine& engine) {
  eng::AppLifecycle& life = engine.lifecycle();
  Run(
      engine, [&](bool f) { life.SetFocus(f); }, [&](eng::PauseSource s, bool p) { life.SetPaused(s, p); });
}

void AppEventScript::AfterFrame(eng::Engine& engine, game::GameEntry& game) {
  Run(
      engine, [&](bool f) { game.SetAppFocus(f); }, [&](eng::PauseSource s, bool p) { game.SetAppPaused(s, p); });
}

// ---------------------------------------------------------------- hook logger

namespace {
class LifecycleLogger : public eng::Component {
  ENG_COMPONENT(LifecycleLogger)
 public:
  void OnApplicationPause(bool paused) override {
    Print(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
  }
  void OnApplicationFocus(bool focused) override {
    Print(focused ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)");
  }

 private:
  static void Print(const char* what) {
    std::printf("lifecycle: t=%.2f %s\n", eng::Engine::Get().clock().realtimeSinceStartup, what);
    std::fflush(stdout);
  }
};
}  // namespace

void AddLifecycleLogger() { eng::NewObject("LifecycleLogger")->AddComponent<LifecycleLogger>(); }

// ---------------------------------------------------------------- start-up times

namespace {
// Milliseconds between the kernel starting this process and now, from
// /proc (clock ticks); 0 where that is not available.
double ProcessAgeMs() {
  std::ifstream stat("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  // Fields after the name start at 3 (state); starttime is field 22.
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) start = std::stoull(field);
  std::ifstream up("/proc/uptime");
  double uptime = 0;
  if (!(up >> uptime) || start == 0) return 0;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (uptime - static_cast<double>(start) / ticks) * 1000.0;
}
}  // namespace

StartupProbe::StartupProbe(bool enabled) : enabled_(enabled), mainStart_(std::chrono::steady_clock::now()) {
  if (enabled_) processStartOffsetMs_ = ProcessAgeMs();
}

double StartupProbe::SinceStartMs() const {
  return processStartOffsetMs_ +
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainStart_).count();
}

void StartupProbe::AfterFrame(const game::GameEntry& game, eng::ui::UiSystem& ui) {
  if (done()) return;
  if (!game.StartsWithCover()) noCover_ = true;
  if (coverMs_ < 0 && game.CoverShowing()) coverMs_ = SinceStartMs();
  if (lobbyMs_ < 0 && game.LobbyTakesTap(ui)) lobbyMs_ = SinceStartMs();
  if (done()) {
    if (noCover_)
      std::printf("startup: first_cover_frame_ms=none first_interactive_lobby_frame_ms=%.1f\n", lobbyMs_);
    else
      std::printf("startup: first_cover_frame_ms=%.1f first_interactive_lobby_frame_ms=%.1f\n", coverMs_, lobbyMs_);
    std::fflush(stdout);
  }
}

}  // namespace app
