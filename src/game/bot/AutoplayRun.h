#pragma once
// The autoplay run: the bot plays normal levels A to B in order as one
// continuous game, retrying a lost level up to `tries` attempts. One line
// per attempt and a summary line are printed; the exit code is 0 when level
// B was won, 1 when a level stayed lost after `tries` attempts, 3 when the
// game stopped making progress (the bot saw no screen it could act on).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/bot/AutoPlayer.h"

namespace eng {
class Engine;
}
namespace game::content {
class Runtime;
}

namespace game::bot {

struct BotOptions {
  int levelFrom = 1, levelTo = 1;  // normal levels, 1-based, from <= to
  uint64_t seed = 1;
  Skill skill = Skill::Perfect;
  int tries = 5;  // attempts per level, >= 1
  // Game seconds one attempt may last before the run is declared stuck
  // (the countdown ends every attempt long before this).
  double stuckSeconds = 400.0;
  // Test settings: the first N attempts of every level fire no shot; take
  // the revive video this many times per level.
  int passiveAttempts = 0;
  int revivesWanted = 0;
  // Where the lines go; empty = standard output.
  std::function<void(const std::string&)> print;
  // Called after each engine frame, before the bot looks at it (a benchmark
  // measures the game's frame apart from the bot's own work).
  std::function<void()> afterEngineFrame;
};

// Called after every frame (rendered runs present the frame here); return
// false to stop the run (a closed window).
using FrameHook = std::function<bool()>;

struct RunReport {
  std::vector<AttemptRecord> attempts;
  int levelsWonFirstAttempt = 0;
  int levelsWon = 0;
  int exitCode = 0;
  double simulatedSeconds = 0;  // game time of the whole run
  long long frames = 0;
};

// Formats one attempt's line: "level N: Win|Lose time=... shots=... kills=... hostages=a/b".
std::string FormatAttempt(const AttemptRecord& r);

// The run one frame at a time, for a host that owns the frame loop (a
// browser page gets one callback per frame). Lives while the run does.
class SteppedRun {
 public:
  SteppedRun(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options);
  ~SteppedRun();
  SteppedRun(const SteppedRun&) = delete;
  SteppedRun& operator=(const SteppedRun&) = delete;
  // Runs one frame and the hook; false once the run is over (its summary
  // line printed).
  bool Step(const FrameHook& hook = {});
  bool done() const;
  const RunReport& report() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Plays the run on an engine whose main scene is loaded.
RunReport PlayLevels(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options,
                     const FrameHook& hook = {});

// PlayLevels with the lines printed; returns the exit code.
int RunAutoplay(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options,
                const FrameHook& hook = {});

}  // namespace game::bot
