#pragma once
// Waiting on work that runs on a real worker thread (a fetch from a loopback
// server, a decoder, a sound card's thread): `step` (usually one frame) runs
// until the condition holds, with a short breath for the worker in between.
// The deadline is generous on purpose: it turns a fault into a failed test
// instead of a hung one, and times nothing. Waits on the game's own clock
// step frames instead (engine.RunFrames).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace support {

inline constexpr std::chrono::seconds kWorkerDeadline{60};

// True once `done` holds; false, with a test failure naming `what`, when
// the deadline passes first.
template <class Done, class Step>
bool StepUntil(Done&& done, Step&& step, const std::string& what,
               std::chrono::steady_clock::duration deadline = kWorkerDeadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      ADD_FAILURE() << what << ": still not there after "
                    << std::chrono::duration_cast<std::chrono::seconds>(deadline).count() << " s";
      return false;
    }
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace support
