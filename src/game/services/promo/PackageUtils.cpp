/*
 * Answers both questions from the platform layer; the manager is tested first, so a null one is
 * never called.
 */
#include "game/services/promo/PackageUtils.h"

#include "platform/Platform.h"
#include "platform/Settings.h"

namespace game {

bool PackageUtils::CheckInstalled(std::string_view package) {
  platform::IPackageManager* pm = platform::Platform::Packages();
  return pm && !package.empty() && pm->HasLaunchIntent(package);
}

std::string ConfigGame::package_name() { return platform::Platform::Settings().app.applicationId; }

}  // namespace game
