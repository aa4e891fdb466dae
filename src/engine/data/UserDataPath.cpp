/*
 * Composes the per-user data folder from the environment, falling back step by step, and the
 * preference file's path inside it; it builds strings only and creates no folder.
 */
#include "engine/data/UserDataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace eng {

std::string UserDataPath(std::string_view folder) {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG and would follow the working folder.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / folder).string();
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // With HOME unset or empty, the password database gives the home folder of the real user id.
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  if (home && *home) return (fs::path(home) / ".local" / "share" / folder).string();
  return std::string(folder) + "-data";
}

std::string ResolveUserDataPath(std::string_view fromCommandLine, std::string_view folder) {
  return fromCommandLine.empty() ? UserDataPath(folder) : std::string(fromCommandLine);
}

std::string PrefsPath(std::string_view dataDir) { return (std::filesystem::path(dataDir) / "prefs.db").string(); }

}  // namespace eng
