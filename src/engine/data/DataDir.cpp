/*
 * Works out the per-user data folder as text, without creating it: a command-line value wins, then
 * the environment, then the account's home folder, then a relative name.
 */
#include "engine/data/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace eng {

std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG and would follow the working folder.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "shooter").string();
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // getpwuid returns null when it finds no entry; home then stays unset or empty and the
    // relative name is used.
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  if (home && *home) return (fs::path(home) / ".local" / "share" / "shooter").string();
  return "shooter-data";
}

std::string ResolveDataDir(std::string_view fromCommandLine) {
  return fromCommandLine.empty() ? DefaultDataDir() : std::string(fromCommandLine);
}

std::string PrefsPath(std::string_view dataDir) { return (std::filesystem::path(dataDir) / "prefs.db").string(); }

}  // namespace eng
