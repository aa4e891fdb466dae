#pragma once
// Command line of the shooter executable.
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Mode { Windowed, Offscreen, Headless };
enum class BotSkill { Perfect, Average };

struct Options {
  Mode mode = Mode::Windowed;
  std::string screenshot;          // --screenshot FILE.png (offscreen: last frame)
  int frames = -1;                 // --frames K: run K frames then exit (-1: until quit)
  int width = 720, height = 1280;  // --size WxH
  int level = -1;                  // --level N: start at level N
  int levelFrom = 1, levelTo = 1;  // --levels A-B (autoplay)
  bool autoplay = false;
  unsigned long long seed = 1;
  BotSkill botSkill = BotSkill::Perfect;
  int tries = 5;
  std::string settingsFile;   // --settings FILE
  std::string dataDir;        // --data-dir DIR
  std::string traceFile;      // --trace FILE: one JSON line per game event
  std::string recordFile;     // --record FILE: save the session for replay
  std::string replayFile;     // --replay FILE: play a saved session back
  std::string audioOut;       // --audio-out FILE.wav: the mixed sound of an offscreen or headless run
  std::string open;           // --open NAME: a screen opened over the lobby
  std::string appEvents;      // --app-events LIST: background/foreground/focus changes at set times
  bool startupTimes = false;  // --startup-times: print the start-up times
  bool logLifecycle = false;  // --log-lifecycle: print every focus and pause hook
  bool help = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string Usage();

}  // namespace app
