#pragma once
// Command line of the shooter executable.
#include <optional>
#include <string>
#include <vector>

namespace game::bot {
struct BotOptions;
}

namespace app {

enum class Mode { Windowed, Offscreen, Headless };
enum class BotSkill { Perfect, Average };

struct Options {
  Mode mode = Mode::Windowed;
  std::string screenshot;          // --screenshot FILE.png (offscreen: last frame)
  int frames = -1;                 // --frames K: run K frames then exit (-1: until quit)
  int width = 720, height = 1280;  // --size WxH
  bool sizeGiven = false;          // --size was given (headless runs lay out at it only then)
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
  std::string uiDump;         // --ui-dump FILE: the last frame's interface, element by element (JSON)
  float safeTop = -1.f;       // --safe-top PX: the status bar's and notch's inset (-1: by screen shape)
  bool help = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string Usage();

// The top inset a desktop run stands in for when --safe-top is not given:
// none on a screen up to 2:1, a notch's 4.5 % of the height on a taller one
// (108 px on 1080x2400).
float DefaultSafeTop(int width, int height);

// The bot's run as the command line (or the page's query string) asks for it.
game::bot::BotOptions BotOptionsOf(const Options& opt);

}  // namespace app
