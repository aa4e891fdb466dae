/*
 * Drives the autoplay bot through a range of levels and reports the outcome. SteppedRun::Step is
 * the core: it runs an engine frame, lets the bot act, calls the hook, then turns finished
 * attempts into report entries and printed lines, and decides whether the run is over. PlayLevels
 * loops over Step, and RunAutoplay keeps just the exit code. Figures travel apart from results: a
 * trace sink gathers times, shots and kills from level events, and Step merges them into the bot's
 * record, whose own win flag decides what follows.
 */
#include "game/bot/AutoplayRun.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/content/Runtime.h"
#include "game/core/Trace.h"
#include "game/flow/GameManager.h"

namespace game::bot {

namespace {

// The figures of an attempt's line, as the level's last end event gave them
// (a revived attempt ends more than once; its last result is the one read).
class AttemptTally : public trace::Sink {
 public:
  void OnEvent(const trace::Event& e) override {
    if (e.kind == trace::Kind::LevelStart) {
      // The previous attempt's figures stay stored but are no longer applied, so an attempt
      // without an end event keeps the numbers the bot gathered.
      seen = false;
    } else if (e.kind == trace::Kind::LevelEnd) {
      seen = true;
      win = e.Text("result") == "Win";
      time = static_cast<float>(e.Float("time"));
      shots = static_cast<int>(e.Int("shots"));
      kills = static_cast<int>(e.Int("kills"));
      enemies = static_cast<int>(e.Int("enemies"));
      hostagesAlive = static_cast<int>(e.Int("hostages_alive"));
      hostages = static_cast<int>(e.Int("hostages"));
    }
  }
  // Fills the record's figures from the events; the bot's own view (which
  // screen it answered) stays the result.
  void Apply(AttemptRecord& r) const {
    if (!seen) return;
    r.time = time;
    r.shots = shots;
    r.kills = kills;
    r.enemies = enemies;
    r.hostagesAlive = hostagesAlive;
    r.hostages = hostages;
  }

  bool seen = false;
  bool win = false;
  float time = 0.f;
  int shots = 0, kills = 0, enemies = 0, hostagesAlive = 0, hostages = 0;
};

}  // namespace

std::string FormatAttempt(const AttemptRecord& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "level %d: %s time=%.1f shots=%d kills=%d hostages=%d/%d", r.level,
                r.win ? "Win" : "Lose", static_cast<double>(r.time), r.shots, r.kills, r.hostagesAlive, r.hostages);
  return buf;
}

struct SteppedRun::State {
  // Members initialise in declaration order, which matters twice: from must be set before to is
  // clamped against it (levels 5 to 3 become 5 to 5), and tee must read trace::g_sink before
  // listen is built on tee.
  State(eng::Engine& e, game::content::Runtime& runtime, const BotOptions& o)
      : engine(e),
        options(o),
        tries(std::max(1, o.tries)),
        from(std::max(1, o.levelFrom)),
        to(std::max(from, o.levelTo)),
        tee(&tally, trace::g_sink),
        listen(&tee),
        bot(o.skill, o.seed, runtime.ui()) {
    bot.expectedLevel = from;
    bot.passiveAttempts = o.passiveAttempts;
    bot.revivesWanted = o.revivesWanted;
    start = eng::Time::time();
    lastProgress = start;
  }
  void Print(const std::string& line) const {
    if (options.print) {
      options.print(line);
    } else {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
  }
  // Leaves report.exitCode alone, so callers set it themselves. Once done is set, Step returns
  // false without running another frame.
  void End() {
    done = true;
    report.simulatedSeconds = eng::Time::time() - start;
    char buf[160];
    std::snprintf(buf, sizeof buf, "summary: levels %d-%d won=%d first_attempt=%d attempts=%zu", from, to,
                  report.levelsWon, report.levelsWonFirstAttempt, report.attempts.size());
    Print(buf);
  }

  eng::Engine& engine;
  BotOptions options;
  int tries, from, to;
  RunReport report;
  AttemptTally tally;
  trace::Tee tee;
  trace::ScopedSink listen;
  AutoPlayer bot;
  double start = 0, lastProgress = 0;
  int levelAttempts = 0;
  bool done = false;
};

SteppedRun::SteppedRun(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options)
    : s_(std::make_unique<State>(engine, runtime, options)) {}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
SteppedRun::~SteppedRun() = default;

bool SteppedRun::done() const { return s_->done; }
const RunReport& SteppedRun::report() const { return s_->report; }

bool SteppedRun::Step(const FrameHook& hook) {
  State& s = *s_;
  if (s.done) return false;
  RunReport& report = s.report;
  s.engine.Frame();
  if (s.options.afterEngineFrame) s.options.afterEngineFrame();
  ++report.frames;
  s.bot.Tick();
  if (hook && !hook()) {
    report.exitCode = 1;
    s.End();
    return false;
  }
  bool finished = false;
  for (AttemptRecord& r : s.bot.TakeFinished()) {
    s.tally.Apply(r);
    // Restarts the stuck clock on a win or a loss; the limit covers the gap between finished
    // attempts, not the whole run.
    s.lastProgress = eng::Time::time();
    report.attempts.push_back(r);
    s.Print(FormatAttempt(r));
    s.levelAttempts = r.attempt;
    // With tries = 5, losses 1 to 4 let the run go on and the fifth ends it with exit code 1; a
    // win ends it only at level to or beyond.
    if (r.win) {
      ++report.levelsWon;
      if (r.attempt == 1) ++report.levelsWonFirstAttempt;
      if (r.level >= s.to) finished = true;
    } else if (s.levelAttempts >= s.tries) {
      report.exitCode = 1;
      finished = true;
    }
  }
  if (!finished && eng::Time::time() - s.lastProgress > s.options.stuckSeconds) {
    eng::Log::Error(eng::Str("autoplay: no attempt finished in ", s.options.stuckSeconds, " s of game time"));
    s.Print("autoplay: stuck (no attempt finished)");
    report.exitCode = 3;
    finished = true;
  }
  if (finished) s.End();
  return !finished;
}

RunReport PlayLevels(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options,
                     const FrameHook& hook) {
  SteppedRun run(engine, runtime, options);
  while (run.Step(hook)) {
  }
  // Copies the report out before run, which owns it, is destroyed.
  return run.report();
}

int RunAutoplay(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options,
                const FrameHook& hook) {
  return PlayLevels(engine, runtime, options, hook).exitCode;
}

}  // namespace game::bot
