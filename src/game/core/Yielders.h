#pragma once
// Shared wait objects, one per duration, so routines that wait the same time
// do not each make one:   co_await Yielders::Get(0.5f);
// Sharing is safe: a waiting routine keeps its own deadline.
#include "engine/core/Routine.h"

namespace game {

class Yielders {
 public:
  // The wait for `seconds` of game time, rounded to hundredths (ties to even):
  // 0.504 shares the 0.5 wait, 0.506 gets the 0.51 one.
  static const eng::WaitForSeconds& Get(float seconds);
  // The shared one-frame wait (resumes in the next frame's routine phase).
  static const eng::NextFrame& EndOffFrame();
  // Distinct durations cached so far.
  static size_t CachedCount();
};

}  // namespace game
