// Plays a seeded bot run the way `shooter --headless --autoplay` does and
// marks every frame: what the frame was and how many heap allocations it
// made on the game thread. Under callgrind each frame ends with a stats dump named after it, so
// frames.sh reads the instructions of every frame; run natively it prints
// one line per frame with the allocations only. The bot's own work between
// frames (its aiming ray casts, its bookkeeping) is left out of both.
//
// usage: bench_frames FROM TO SEED perfect|average
// The data folder is a fresh scratch folder (a cold first start), or the
// folder FRAMES_DATA_DIR names (frames.sh warms its caches that way).
// With FRAMES_PROFILE=A-B in the environment, under callgrind started with
// --collect-atstart=no, the last dump is the whole profile of frames A to B
// (to see where a busy stretch goes: callgrind_annotate it).
// A frame's tag:
//   lobby  from start-up to the level's start (the lobby and the tap on play)
//   start  the frame the level starts in
//   play   after it, up to the frame before the level's end event
//   end    the frame of the end event and the end screens after it
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "AllocCounter.h"
#include "ScratchDir.h"
#include "engine/core/Engine.h"
#include "game/core/Trace.h"
#include "game/entry/GameEntry.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

// Follows the level events to tag the frame they happen in.
class FrameTagger : public game::trace::Sink {
 public:
  void OnEvent(const game::trace::Event& e) override {
    using game::trace::Kind;
    if (e.kind == Kind::LevelStart) {
      phase_ = Phase::Start;
      level_ = static_cast<int>(e.Int("number"));
    } else if (e.kind == Kind::LevelEnd) {
      phase_ = Phase::End;
    } else if (e.kind == Kind::ScreenOpened && e.Text("screen") == "UiMainLobby" && phase_ == Phase::End) {
      phase_ = Phase::Lobby;
    }
  }
  const char* Tag() const {
    switch (phase_) {
      case Phase::Lobby: return "lobby";
      case Phase::Start: return "start";
      case Phase::Play: return "play";
      case Phase::End: return "end";
    }
    return "?";
  }
  int level() const { return level_; }
  // After a frame is tagged: a level's start frame is followed by play.
  void NextFrame() {
    if (phase_ == Phase::Start) phase_ = Phase::Play;
  }

 private:
  enum class Phase { Lobby, Start, Play, End };
  Phase phase_ = Phase::Lobby;
  int level_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: bench_frames FROM TO SEED perfect|average\n");
    return 2;
  }
  game::AutoplayOptions bot;
  bot.levelFrom = std::atoi(argv[1]);
  bot.levelTo = std::atoi(argv[2]);
  bot.seed = std::strtoull(argv[3], nullptr, 10);
  bot.skill = std::string_view(argv[4]) == "average" ? game::bot::Skill::Average : game::bot::Skill::Perfect;
  // The bot's attempt lines go to standard error; standard output carries the frames.
  bot.print = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

  const bool underCallgrind = RUNNING_ON_VALGRIND != 0;
  eng::Engine engine;
  game::EntryOptions entry;
  entry.seed = bot.seed;
  const char* dataDir = std::getenv("FRAMES_DATA_DIR");
  entry.dataDir = dataDir && *dataDir ? std::string(dataDir) : bench::ScratchDir();
  entry.drawUi = false;
  entry.startupCover = false;
  entry.platform = platform::DesktopPlatform::Factory();
  game::GameEntry game(engine, entry);
  std::string error;
  if (!game.Start(&error)) {
    std::fprintf(stderr, "bench_frames: %s\n", error.c_str());
    return 2;
  }
  // Start-up is its own dump, before the first frame.
  if (underCallgrind) CALLGRIND_DUMP_STATS_AT("startup");

  FrameTagger tagger;
  game::trace::ScopedSink listen(&tagger);
  long long frame = 0;
  long long profileFrom = 0, profileTo = 0;
  if (const char* p = std::getenv("FRAMES_PROFILE")) std::sscanf(p, "%lld-%lld", &profileFrom, &profileTo);
  const bool profile = underCallgrind && profileTo > 0;
  // Reads the game thread's count; the global read marks the frames for
  // bench/common/alloc_stacks.sh (stretch 2k-1 is frame k, 2k the bot's turn).
  auto readAllocations = [] {
    (void)bench::Allocations();
    return bench::ThreadAllocations();
  };
  long long allocs = readAllocations();
  bot.afterEngineFrame = [&] {
    char name[96];
    std::snprintf(name, sizeof name, "frame %lld %s %d %lld", ++frame, tagger.Tag(), tagger.level(),
                  readAllocations() - allocs);
    if (profile) {
      if (frame >= profileFrom && frame <= profileTo) CALLGRIND_TOGGLE_COLLECT;  // off for the bot
      if (frame == profileTo) CALLGRIND_DUMP_STATS_AT(name);
    } else if (underCallgrind) {
      CALLGRIND_DUMP_STATS_AT(name);
    } else {
      std::printf("%s\n", name);
    }
    tagger.NextFrame();
  };
  // The next frame starts once the bot has looked at this one.
  const int rc = game.Autoplay(bot, [&] {
    if (profile) {
      if (frame >= profileFrom - 1 && frame < profileTo) CALLGRIND_TOGGLE_COLLECT;  // on for the next frame
    } else if (underCallgrind) {
      CALLGRIND_ZERO_STATS;
    }
    allocs = readAllocations();
    return true;
  });
  if (!game.Finish(&error)) std::fprintf(stderr, "bench_frames: %s\n", error.c_str());
  return rc;
}
