#pragma once
// A frame of the real game, for the render benchmark and the screenshot
// tool: the game as the app runs it offscreen (its services, its UI drawn,
// its seed), playing one level from the lobby's play button for a number of
// simulated seconds at the fixed 1/60 s step, so the monsters, hostages,
// effects and HUD of that moment are on screen. The same level, seed and
// seconds give the same frame on every run. Its data folder is the
// benchmark's scratch folder.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderApp.h"

namespace game {
class GameEntry;
}

namespace bench {

struct GameFrameOptions {
  int level = 20;       // 0: the lobby, no level started
  float seconds = 4.f;  // simulated seconds after the level starts (or the lobby is up)
  unsigned seed = 1;
  int width = 720, height = 1280;
};

class GameFrame {
 public:
  GameFrame();
  ~GameFrame();
  GameFrame(const GameFrame&) = delete;
  GameFrame& operator=(const GameFrame&) = delete;

  // Boots, plays up to the chosen moment and renders it; false with `error`
  // set when there is no GL context or the level does not start.
  bool Open(const GameFrameOptions& options, std::string* error);

  // Draws the current moment again (the game is not advanced).
  void Render() { app_.renderer()->RenderFrame(); }
  // Advances the game one frame and draws it.
  void Step();

  eng::RenderApp& app() { return app_; }
  const eng::RenderStats& stats() { return app_.renderer()->stats(); }

 private:
  eng::Engine engine_;
  eng::RenderApp app_;
  std::unique_ptr<game::GameEntry> game_;
};

}  // namespace bench
