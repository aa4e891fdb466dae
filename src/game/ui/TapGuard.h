#pragma once
// Guards against a double tap asking twice: the first tap in a window of
// real time passes, later ones inside it are ignored. And a reward callback
// that runs at most once, however often the ad service calls it.
#include <functional>
#include <memory>

#include "engine/core/Time.h"

namespace game::screens {

struct TapGuard {
  float window = 0.6f;  // seconds of real time
  double last = -1e9;
  bool Allow() {
    const double now = eng::Time::unscaledTime();
    if (now - last < window) return false;
    last = now;
    return true;
  }
  // A tap that did its work without asking: a tap inside the window after
  // it is taken as its double and passes no more.
  void Note() { last = eng::Time::unscaledTime(); }
  void Reset() { last = -1e9; }
};

inline std::function<void(int)> Once(std::function<void(int)> fn) {
  auto used = std::make_shared<bool>(false);
  return [used, fn = std::move(fn)](int v) {
    if (*used) return;
    *used = true;
    if (fn) fn(v);
  };
}

}  // namespace game::screens
