/*
 * Turns platform events and a scripted event list into focus, window and background changes, and
 * hands them to the game through ApplyAppChange. Live events go through AppChangeOf and
 * DeliverAppEvent; scripted ones are parsed from text, then released by AppEventScript as the
 * engine's real-time clock passes them. A logger component prints the pause and focus hooks it
 * receives. Separately, StartupProbe looks at the game after each frame and prints one line when
 * its times are known.
 */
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
    // Without an '@' the whole item is the name, so "background" alone gets past the name check
    // and is refused below for its missing time.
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
    // The number must run to the end of the item: "12s" stops from_chars at the 's' and is
    // refused.
    auto r = std::from_chars(when.data(), when.data() + when.size(), e.seconds);
    if (when.empty() || r.ec != std::errc() || r.ptr != when.data() + when.size() || e.seconds < 0) {
      if (error) *error = "--app-events: '" + item + "' needs @SECONDS >= 0";
      return false;
    }
    // Due() stops at the first event still in the future, so an earlier one listed after it would
    // be held up. Equal times are allowed and keep their list order.
    if (!out.empty() && e.seconds < out.back().seconds) {
      if (error) *error = "--app-events: events must be in time order";
      return false;
    }
    out.push_back(e);
  }
  if (out.empty() && error) *error = "--app-events needs at least one event";
  return !out.empty();
}

// The flag's sense differs by kind: false means away for Focus, but true means away for Window and
// Background.
std::optional<eng::AppChange> AppChangeOf(const eng::AppEvent& e) {
  using K = eng::AppEvent::Kind;
  using C = eng::AppChange::Kind;
  switch (e.kind) {
    case K::FocusLost: return eng::AppChange{C::Focus, false};
    case K::FocusGained: return eng::AppChange{C::Focus, true};
    case K::Minimized: return eng::AppChange{C::Window, true};
    case K::Restored: return eng::AppChange{C::Window, false};
    case K::EnterBackground: return eng::AppChange{C::Background, true};
    case K::EnterForeground: return eng::AppChange{C::Background, false};
    default: return std::nullopt;
  }
}

bool DeliverAppEvent(game::GameEntry& game, const eng::AppEvent& e) {
  const std::optional<eng::AppChange> change = AppChangeOf(e);
  if (change) game.ApplyAppChange(*change);
  return change.has_value();
}

std::vector<eng::AppChange> AppEventScript::Due(double now) {
  using C = eng::AppChange::Kind;
  std::vector<eng::AppChange> out;
  for (; next_ < events_.size() && events_[next_].seconds <= now + 1e-9; ++next_) {
    switch (events_[next_].kind) {
      case InjectedAppEvent::Kind::Background:
        // As a phone does: the focus goes first, then the app is paused.
        out.push_back({C::Focus, false});
        out.push_back({C::Background, true});
        break;
      case InjectedAppEvent::Kind::Foreground:
        out.push_back({C::Background, false});
        out.push_back({C::Focus, true});
        break;
      case InjectedAppEvent::Kind::FocusOut: out.push_back({C::Focus, false}); break;
      case InjectedAppEvent::Kind::FocusIn: out.push_back({C::Focus, true}); break;
    }
  }
  return out;
}

void AppEventScript::AfterFrame(eng::Engine& engine, game::GameEntry& game) {
  for (const eng::AppChange& c : Due(engine.clock().realtimeSinceStartup)) game.ApplyAppChange(c);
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
    // The same clock that AppEventScript goes by, so t can be set against the seconds in
    // --app-events.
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
  // The process name stands in parentheses and may itself hold spaces or ')', so fields can be
  // counted only after the last ')'.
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
  // Both are measured from boot: uptime 1000.5 s and start 100000 at 100 ticks a second give 0.5
  // s, so 500 ms.
  return (uptime - static_cast<double>(start) / ticks) * 1000.0;
}
}  // namespace

// The offset covers the time up to construction, so the probe can be built after the game has
// started without losing it. A disabled probe skips /proc and is done from the outset.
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
  // A negative time means not seen yet, so the first matching frame is the one kept.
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
