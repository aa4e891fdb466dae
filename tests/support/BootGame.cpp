// The real start-up, in an object file of its own: tests that build the game
// by hand link none of the shipped content.
#include "DesktopServices.h"
#include "GameRig.h"

namespace rig {

::testing::AssertionResult GameRig::BootGame(const BootOptions& o) {
  game::content::BootConfig cfg;
  cfg.platform = rig::DesktopServices();
  cfg.assetsDir = o.assetsDir;
  cfg.memoryStore = true;
  cfg.dataDir = dataDir.path.string();
  cfg.settingsText = o.settingsText;
  cfg.startupCover = o.startupCover;
  boot = game::content::Boot(engine, cfg);
  if (!boot.ok) return ::testing::AssertionFailure() << "start-up failed: " << boot.error;
  runtime = std::make_unique<game::content::Runtime>(engine, o.runtime);
  if (o.loadMainScene && !engine.LoadSceneImmediate(0)) return ::testing::AssertionFailure() << "no main scene";
  return ::testing::AssertionSuccess();
}

}  // namespace rig
