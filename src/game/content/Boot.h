#pragma once
// Start-up of the game: the services every scene needs (preference store,
// tables, settings) and the build list whose scene 0 is the main scene.
#include <memory>
#include <string>

#include "platform/PlatformBackend.h"

namespace eng {
class LogFile;
class Engine;
class PreferenceStore;
}  // namespace eng

namespace game::content {

// The name of the game's per-user data folder (~/.local/share/<name>).
inline constexpr const char* kDataFolderName = "shooter";

struct BootConfig {
  std::string dataDir;       // preferences, logs, caches; empty = default per-user folder
  std::string assetsDir;     // tables, levels, settings defaults
  std::string settingsFile;  // empty = <assetsDir>/settings.json
  bool memoryStore = false;  // tests: preferences in memory only
  std::string settingsText;  // tests: settings laid over the defaults, as JSON text
  // Builds the run's outside services once the settings are loaded (the
  // app's backend); empty: the game runs with none installed.
  platform::PlatformFactory platform;
  bool startupCover = true;  // false: start without the loading cover and its first app-open ad
};

// What start-up opened; lives as long as the run.
struct BootResult {
  bool ok = false;
  std::string error;  // start-up error to print (file and fault), exit code 2
  std::shared_ptr<eng::PreferenceStore> store;
  std::shared_ptr<platform::PlatformBackend> services;  // the outside services, installed
  std::shared_ptr<eng::LogFile> logFile;                // "shooter.log" in the data folder
};

// Shown once in the message dialog when progress cannot be stored.
inline constexpr const char* kProgressNotSavedText = "Progress cannot be saved!";

// Opens the data services and installs the build list on the engine.
BootResult Boot(eng::Engine& engine, const BootConfig& config);

// Folder of the shipped assets: $SHOOTER_ASSETS, else next to the
// executable's source tree (set at build time).
std::string DefaultAssetsDir();

}  // namespace game::content
