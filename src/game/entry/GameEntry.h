#pragma once
// The executable's one way into the game: boot the outside services, make
// the engine systems of the run, build the main scene, then either play
// (optionally from a chosen level) or let the bot play a range of levels.
// The entry also keeps the run's trace file and its recorded session (made
// or replayed).
//
//   game::GameEntry game(engine, options);
//   if (!game.Start(&error)) ...;            // exit code 2
//   each frame: engine.Frame(); game.AfterFrame();
//   or, replaying: while (!game.ReplayDone()) game.ReplayStep();
//   or: return game.Autoplay(botOptions, hook);
//   at the end: game.Finish(&error)          // saves a recording; exit code 2 if it cannot
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/bot/AutoplayRun.h"
#include "platform/PlatformBackend.h"

namespace eng {
class Engine;
class InputSystem;
class PreferenceStore;
struct AppChange;
namespace ui {
class UiSystem;
}
}  // namespace eng

namespace game {

namespace content {
class Runtime;
struct BootResult;
}  // namespace content
namespace session {
struct Recording;
class Recorder;
class Player;
}  // namespace session
namespace trace {
class TraceWriter;
class ScopedSink;
}  // namespace trace

struct EntryOptions {
  uint64_t seed = 1;         // of the run's random numbers (a replay runs on its recording's)
  std::string dataDir;       // the per-user data folder; "" = the default one
  std::string settingsFile;  // service settings; "" = the defaults
  bool audioDevice = false;  // open the sound card (never when headless)
  bool drawUi = true;        // build the UI's draw list each frame (off when nothing draws it)
  // >= 1: play starts at this normal level as soon as it has loaded, for this
  // run only (the saved progress is not rewritten).
  int startLevel = 0;
  // Non-empty: this screen (a name of OpenableScreens) opens over the lobby
  // once the lobby is up, with nothing over it.
  std::string openScreen;
  // The loading cover and the first app-open ad over the lobby. Never with
  // `openScreen`: a screen opened by name shows on its own.
  bool startupCover = true;
  // The outside services' backend the app picked (content::BootConfig);
  // empty: none installed.
  platform::PlatformFactory platform;
  // Called once the services are open and the engine systems made, before the
  // main scene is built, with the preference store (which may be null).
  std::function<void(eng::PreferenceStore*)> beforeScene;
  // Non-empty: one JSON line per game event goes to this file.
  std::string traceFile;
  // Non-empty: the session is recorded to this file (saved by Finish).
  std::string recordFile;
  // Non-empty: this recording is played back instead of the player's input,
  // from its own seed, start level, settings and preferences, in a data
  // folder of its own (the player's data is left alone).
  std::string replayFile;
};

// A screen the executable can open by name (`--open NAME`).
struct EntryScreen {
  std::string name;     // the command line's word
  std::string summary;  // one line for --help
};

using AutoplayOptions = bot::BotOptions;
using AutoplayFrameHook = bot::FrameHook;

class GameEntry {
 public:
  GameEntry(eng::Engine& engine, const EntryOptions& options);
  ~GameEntry();
  GameEntry(const GameEntry&) = delete;
  GameEntry& operator=(const GameEntry&) = delete;

  // Opens the trace and the session, boots the services and builds the main
  // scene. False with `*error` set (one line) on a start-up error: a trace
  // that cannot be written, a recording that cannot be replayed, a table or
  // settings file (named with its fault).
  bool Start(std::string* error);
  // After Start: why a replayed recording may not play as it did (another
  // build or platform), one line; "" otherwise.
  const std::string& warning() const { return warning_; }
  // Ends the run: saves the recording being made. False with `*error` set
  // when it cannot be written.
  bool Finish(std::string* error);

  // ---- A replay (replayFile) ----
  bool Replaying() const { return player_ != nullptr; }
  bool ReplayDone() const;
  // Plays the next recorded frame, then AfterFrame.
  void ReplayStep();
  // The view size the recording starts with (0 when not replaying or unknown).
  glm::ivec2 ReplayScreenSize() const;

  // Focus or pause from the platform (window or phone), between frames:
  // recorded with the session, then applied to the engine's lifecycle.
  void ApplyAppChange(eng::AppChange change);

  // How many normal levels the build has (0 before Start).
  int LevelCount() const;

  // The run's engine systems (input to feed, UI to size and draw); valid
  // after Start.
  content::Runtime& runtime() { return *runtime_; }
  eng::InputSystem& input();
  eng::ui::UiSystem& ui();

  // Every screen `EntryOptions::openScreen` may name, in --help order.
  static std::vector<EntryScreen> OpenableScreens();

  // The widest width / height the portrait view is drawn at; a wider window
  // shows it centred with bars.
  static float WidestViewAspect();

  // Call after every frame of a run the bot does not play: with a start
  // level, presses the lobby's play button once that level has loaded; with
  // a screen to open, opens it once the lobby is up.
  void AfterFrame();

  // Start-up as the player sees it: whether this run starts with the
  // loading cover, whether the cover is on screen now, and whether a tap on
  // the lobby's play button would reach it (nothing over the lobby).
  bool StartsWithCover() const;
  bool CoverShowing() const;
  bool LobbyTakesTap(eng::ui::UiSystem& ui) const;

  // The bot plays `options`' levels on the started game (bot/AutoplayRun.h);
  // returns the run's exit code. A recorded session notes the bot's level
  // jumps after each frame, before `hook`.
  int Autoplay(const AutoplayOptions& options, const AutoplayFrameHook& hook = {});
  // The same run one frame at a time, for a host that owns the frame loop
  // (not recorded).
  std::unique_ptr<bot::SteppedRun> StepAutoplay(const AutoplayOptions& options);

 private:
  bool OpenSession(std::string* error);

  eng::Engine& engine_;
  EntryOptions options_;
  // The trace outlives everything below it, which may still report events.
  std::unique_ptr<trace::TraceWriter> traceWriter_;
  std::unique_ptr<trace::ScopedSink> traceSink_;
  // A folder removed (with all in it) when the entry ends.
  struct OwnFolder {
    std::string path;
    ~OwnFolder();
  };
  std::unique_ptr<session::Recording> replay_;
  OwnFolder replayDir_;  // the replay's data folder and settings; outlives the services using it
  std::string warning_;
  std::unique_ptr<content::BootResult> boot_;  // the opened services; outlive the runtime
  std::unique_ptr<content::Runtime> runtime_;
  std::unique_ptr<session::Recorder> recorder_;
  std::unique_ptr<session::Player> player_;
  bool playStarted_ = false;
  bool screenOpened_ = false;
};

}  // namespace game
