/*
 * Looks an application id up in the configured list by exact, case-sensitive match; an empty id
 * never matches.
 */
#include "platform/desktop/media/DesktopPackageManager.h"

#include <algorithm>

namespace platform {

bool DesktopPackageManager::HasLaunchIntent(std::string_view applicationId) const {
  if (applicationId.empty()) return false;
  return std::find(installed_.begin(), installed_.end(), applicationId) != installed_.end();
}

}  // namespace platform
