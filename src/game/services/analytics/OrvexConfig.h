#pragma once
// Build settings of the game: read from the platform settings file, never
// written in code.
#include <string>

namespace game {

class OrvexConfig {
 public:
  // Attribution developer key (22 letters and digits). Never log it.
  static std::string AttributionDevKey();
  // Store id of the game, e.g. com.maker.game.
  static std::string ApplicationId();
  static std::string VersionName();
  // Integer build number; sent as the "app_version" user property.
  static int VersionCode();
  // "market://details?id=" followed by the application id.
  static std::string StoreLink();
};

}  // namespace game
