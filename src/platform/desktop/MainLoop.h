#pragma once
// Delivery of outside-service callbacks on the game's main loop.
//
// The desktop services never call the game from inside the call that asked
// for something, nor from a worker thread: they set a timer here and the
// engine runs it at the start of a later frame (its input step); work done on
// a worker is collected by such a timer. Timers
// count real time (realtimeSinceStartup), as the SDKs they stand for do, so a
// paused game (timeScale 0) still gets its ads and fetches.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace platform {

class MainLoop : public eng::System {
 public:
  using TimerId = uint64_t;

  // Registers itself with `engine` (first in the frame) until destroyed.
  explicit MainLoop(eng::Engine& engine);
  ~MainLoop() override;
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs `fn` on the main loop once `seconds` of real time have passed
  // (0: the next frame). Callable from the main thread only.
  TimerId After(double seconds, std::function<void()> fn);
  // Forgets a timer that has not run yet; unknown ids are ignored.
  void Cancel(TimerId id);
  // Real seconds since start of the engine this loop runs on.
  double Now() const;
  eng::Engine& engine() const { return engine_; }

  // Timers waiting (for tests and diagnostics).
  size_t pending() const { return timers_.size(); }

  void OnInput() override;

 private:
  struct Timer {
    TimerId id;
    double at;
    std::function<void()> fn;
  };
  eng::Engine& engine_;
  std::vector<Timer> timers_;
  TimerId nextId_ = 0;
};

}  // namespace platform
