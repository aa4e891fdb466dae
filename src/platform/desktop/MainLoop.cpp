#include "platform/desktop/MainLoop.h"

#include <algorithm>
#include <limits>

namespace platform {

MainLoop::MainLoop(eng::Engine& engine) : engine_(engine) { engine_.AddSystem(this, std::numeric_limits<int>::min()); }

MainLoop::~MainLoop() { engine_.RemoveSystem(this); }

MainLoop::TimerId MainLoop::After(double seconds, std::function<void()> fn) {
  const TimerId id = ++nextId_;
  timers_.push_back({id, Now() + std::max(0.0, seconds), std::move(fn)});
  return id;
}

void MainLoop::Cancel(TimerId id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

double MainLoop::Now() const { return engine_.clock().realtimeSinceStartup; }

void MainLoop::OnInput() {
  // Due timers run in the order they fall due (then the order they were
  // set). One at a time, so a callback may cancel a later one; timers set by
  // a callback wait for a later frame.
  const double now = Now();
  const TimerId newest = nextId_;
  for (;;) {
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->id > newest || it->at > now + 1e-9) continue;
      if (best == timers_.end() || it->at < best->at) best = it;
    }
    if (best == timers_.end()) break;
    std::function<void()> fn = std::move(best->fn);
    timers_.erase(best);
    fn();
  }
}

}  // namespace platform
