#pragma once
// The real game over a data folder that outlives it, for tests that stop and
// start it again: what a player's files keep from one run to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "game/content/Boot.h"
#include "game/content/Runtime.h"
#include "game/flow/GameManager.h"

namespace rig {

struct RestartOptions {
  std::string settingsText = "{}";  // JSON laid over the shipped settings
  std::string assetsDir = SHOOTER_SOURCE_DIR "/assets";
  bool startupCover = true;  // false: no loading cover and no first app-open ad
};

class RestartableGame {
 public:
  RestartableGame() = default;
  virtual ~RestartableGame() { StopRun(); }
  RestartableGame(const RestartableGame&) = delete;
  RestartableGame& operator=(const RestartableGame&) = delete;

  // Boots a fresh engine on `data` and runs until the lobby is up.
  ::testing::AssertionResult StartRun(const RestartOptions& o = {});
  // Closes the run; the data folder stays for the next one.
  void StopRun();

  template <class F>
  bool RunUntil(F&& done, double seconds = 60) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) engine->Frame();
    return done();
  }
  game::GameManager& gm() { return *game::GameManager::Instance(); }

  TempDir data;
  std::unique_ptr<eng::Engine> engine;
  game::content::BootResult boot;
  std::unique_ptr<game::content::Runtime> runtime;
};

}  // namespace rig
