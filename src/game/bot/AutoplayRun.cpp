#include "game/bot/AutoplayRun.h"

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

RunReport PlayLevels(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options,
                     const FrameHook& hook) {
  RunReport report;
  auto print = [&](const std::string& line) {
    if (options.print) {
      options.print(line);
    } else {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
  };
  const int tries = std::max(1, options.tries);
  const int from = std::max(1, options.levelFrom);
  const int to = std::max(from, options.levelTo);

  AttemptTally tally;
  trace::Tee tee(&tally, trace::g_sink);
  trace::ScopedSink listen(&tee);

  AutoPlayer bot(options.skill, options.seed, runtime.ui());
  bot.expectedLevel = from;
  bot.passiveAttempts = options.passiveAttempts;
  bot.revivesWanted = options.revivesWanted;

  const double start = eng::Time::time();
  double lastProgress = start;
  int levelAttempts = 0;
  bool done = false;
  while (!done) {
    engine.Frame();
    if (options.afterEngineFrame) options.afterEngineFrame();
    ++report.frames;
    bot.Tick();
    if (hook && !hook()) {
      report.exitCode = 1;
      break;
    }
    for (AttemptRecord& r : bot.TakeFinished()) {
      tally.Apply(r);
      lastProgress = eng::Time::time();
      report.attempts.push_back(r);
      print(FormatAttempt(r));
      levelAttempts = r.attempt;
      if (r.win) {
        ++report.levelsWon;
        if (r.attempt == 1) ++report.levelsWonFirstAttempt;
        if (r.level >= to) done = true;
      } else if (levelAttempts >= tries) {
        report.exitCode = 1;
        done = true;
      }
    }
    if (!done && eng::Time::time() - lastProgress > options.stuckSeconds) {
      eng::Log::Error(eng::Str("autoplay: no attempt finished in ", options.stuckSeconds, " s of game time"));
      print("autoplay: stuck (no attempt finished)");
      report.exitCode = 3;
      break;
    }
  }
  report.simulatedSeconds = eng::Time::time() - start;
  char buf[160];
  std::snprintf(buf, sizeof buf, "summary: levels %d-%d won=%d first_attempt=%d attempts=%zu", from, to,
                report.levelsWon, report.levelsWonFirstAttempt, report.attempts.size());
  print(buf);
  return report;
}

int RunAutoplay(eng::Engine& engine, game::content::Runtime& runtime, const BotOptions& options,
                const FrameHook& hook) {
  return PlayLevels(engine, runtime, options, hook).exitCode;
}

}  // namespace game::bot
