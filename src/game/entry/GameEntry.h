#pragma once
// The executable's one way into the game: boot the outside services, make
// the engine systems of the run, build the main scene, then either play
// (optionally from a chosen level) or let the bot play a range of levels.
//
//   game::GameEntry game(engine, options);
//   if (!game.Start(&error)) ...;            // exit code 2
//   each frame: engine.Frame(); game.AfterFrame();
//   or: return game.Autoplay(botOptions, hook);
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/bot/AutoplayRun.h"
#include "platform/Platform.h"

namespace eng {
class Engine;
class PreferenceStore;
}  // namespace eng

namespace game {

namespace content {
class Runtime;
struct BootResult;
}  // namespace content

struct EntryOptions {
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
  // Device services of the window (link opener, vibrator); the desktop
  // stand-ins fill what is left empty.
  platform::PlatformServices devices;
  // Called once the services are open and the engine systems made, before the
  // main scene is built (a recorded session reads or restores the preference
  // store here, which may be null).
  std::function<void(eng::PreferenceStore*)> beforeScene;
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

  // Boots the services and builds the main scene. False with `*error` set on
  // a start-up error (a table or settings file names the file and the fault).
  bool Start(std::string* error);

  // How many normal levels the build has (0 before Start).
  int LevelCount() const;

  // The run's engine systems (input to feed, UI to size and draw); valid
  // after Start.
  content::Runtime& runtime() { return *runtime_; }

  // Every screen `EntryOptions::openScreen` may name, in --help order.
  static std::vector<EntryScreen> OpenableScreens();

  // Call after every frame of a run the bot does not play: with a start
  // level, presses the lobby's play button once that level has loaded; with
  // a screen to open, opens it once the lobby is up.
  void AfterFrame();

  // The bot plays `options`' levels on the started game (bot/AutoplayRun.h);
  // returns the run's exit code.
  int Autoplay(const AutoplayOptions& options, const AutoplayFrameHook& hook = {});

 private:
  eng::Engine& engine_;
  EntryOptions options_;
  std::unique_ptr<content::BootResult> boot_;  // the opened services; outlive the runtime
  std::unique_ptr<content::Runtime> runtime_;
  bool playStarted_ = false;
  bool screenOpened_ = false;
};

}  // namespace game
