#pragma once
// Whether a promoted game is already on the device, and the identity of this
// game in the promotion links.
#include <string>
#include <string_view>

namespace game {

class PackageUtils {
 public:
  // Asks the platform's package manager for a launch intent of `package`;
  // any failure (no package manager, empty id) counts as not installed.
  static bool CheckInstalled(std::string_view package);
};

// The source application id: this game's store id, from the settings.
struct ConfigGame {
  static std::string package_name();
};

}  // namespace game
