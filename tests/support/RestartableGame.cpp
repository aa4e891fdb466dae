/*
 * Runs the whole game in the test's own process: a start boots a new engine on the kept data
 * folder and steps frames to the lobby, a stop takes the run down in reverse order.
 */
#include "RestartableGame.h"

#include "DesktopServices.h"
#include "engine/core/Random.h"
#include "engine/data/PlayerPrefs.h"

namespace rig {

::testing::AssertionResult RestartableGame::StartRun(const RestartOptions& o) {
  // Reseeded on each start, so a restart does not depend on numbers drawn by the run before.
  eng::Random::InitState(7);
  engine = std::make_unique<eng::Engine>();
  game::content::BootConfig cfg;
  cfg.platform = rig::DesktopServices();
  cfg.assetsDir = o.assetsDir;
  cfg.dataDir = data.path.string();
  cfg.settingsText = o.settingsText;
  cfg.startupCover = o.startupCover;
  boot = game::content::Boot(*engine, cfg);
  if (!boot.ok) return ::testing::AssertionFailure() << "boot: " << boot.error;
  runtime = std::make_unique<game::content::Runtime>(*engine, game::content::RuntimeOptions{});
  if (!engine->LoadSceneImmediate(0)) return ::testing::AssertionFailure() << "the main scene did not load";
  // Gives up after 60 * 60 = 3600 frames.
  if (!RunUntil([&] { return gm().CurrentLevelManager() && gm().IsLobbyState; }))
    return ::testing::AssertionFailure() << "the lobby never came up";
  return ::testing::AssertionSuccess();
}

void RestartableGame::StopRun() {
  // Built on a reference to the engine, so it goes first.
  runtime.reset();
  boot = {};
  engine.reset();
  eng::PlayerPrefs::SetStore(nullptr);
}

}  // namespace rig
