#pragma once
// The per-user data folder (preferences, caches, logs).
#include <string>
#include <string_view>

namespace eng {

// $XDG_DATA_HOME/shooter when that is an absolute path, else
// $HOME/.local/share/shooter, else "shooter-data" in the working folder when no home is known.
std::string DefaultDataDir();

// The folder given on the command line (--data-dir) if any, else the default.
std::string ResolveDataDir(std::string_view fromCommandLine);

// <dataDir>/prefs.db
std::string PrefsPath(std::string_view dataDir);

}  // namespace eng
