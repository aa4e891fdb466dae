#pragma once
// Whether another application is installed on the device. On a phone this
// asks the package manager for the application's launch intent; the desktop
// has no other games, so a list from the settings stands for the installed
// ones.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IPackageManager {
 public:
  virtual ~IPackageManager() = default;
  // True when `applicationId` has a launch intent; any failure counts as not
  // installed.
  virtual bool HasLaunchIntent(std::string_view applicationId) const = 0;
};

}  // namespace platform
