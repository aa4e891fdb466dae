#pragma once
// The executable's side of the application lifecycle: platform window and
// application events turned into focus and pause, events injected from the
// command line (headless runs have no window), and the start-up times.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
struct AppEvent;
struct AppChange;
namespace ui {
class UiSystem;
}
}  // namespace eng

namespace game {
class GameEntry;
}

namespace app {

// One injected event: at `seconds` of real run time (headless: frames x 1/60 s).
struct InjectedAppEvent {
  enum class Kind { Background, Foreground, FocusOut, FocusIn };
  Kind kind = Kind::Background;
  double seconds = 0;
};

// "background@12,foreground@14.5,focus-out@20,focus-in@21"; false and
// `error` on a malformed list.
bool ParseAppEvents(const std::string& text, std::vector<InjectedAppEvent>& out, std::string* error);

// The lifecycle change a window or application event stands for; nothing
// for events that are not about focus or pause.
std::optional<eng::AppChange> AppChangeOf(const eng::AppEvent& e);
// The event's change, if it has one, through the game's entry (which records
// it with a session); false for events that are not about focus or pause.
bool DeliverAppEvent(game::GameEntry& game, const eng::AppEvent& e);

// Runs the injected events that have fallen due; call after each frame.
class AppEventScript {
 public:
  explicit AppEventScript(std::vector<InjectedAppEvent> events) : events_(std::move(events)) {}
  // The changes of the events due by `now` (seconds of real run time), in
  // order; each event is given once.
  std::vector<eng::AppChange> Due(double now);
  // Those of this frame, through the game's entry.
  void AfterFrame(eng::Engine& engine, game::GameEntry& game);

 private:
  std::vector<InjectedAppEvent> events_;
  size_t next_ = 0;
};

// --log-lifecycle: a component on the main scene that prints every focus
// and pause hook it gets, with the real time, so a window check can see the
// hooks reached.
void AddLifecycleLogger();

// Start-up times (--startup-times): process start to the first frame that
// shows the loading cover and to the first frame whose lobby takes a tap on
// play (nothing over it). Prints one line once both are known.
class StartupProbe {
 public:
  explicit StartupProbe(bool enabled);
  void AfterFrame(const game::GameEntry& game, eng::ui::UiSystem& ui);
  bool done() const { return !enabled_ || ((coverMs_ >= 0 || noCover_) && lobbyMs_ >= 0); }

 private:
  double SinceStartMs() const;
  bool enabled_;
  double coverMs_ = -1, lobbyMs_ = -1;
  bool noCover_ = false;             // a run that starts without the cover
  double processStartOffsetMs_ = 0;  // exec to main(), from the kernel's start time
  std::chrono::steady_clock::time_point mainStart_;
};

}  // namespace app
