#pragma once
// Where the per-user data folder of an application is (preferences, caches,
// logs). The application names its folder; the engine only knows the rules
// of where such folders live.
#include <string>
#include <string_view>

namespace eng {

// $XDG_DATA_HOME/<folder> when that is an absolute path, else
// $HOME/.local/share/<folder>, else "<folder>-data" in the working folder when
// no home is known.
std::string UserDataPath(std::string_view folder);

// The folder given on the command line (--data-dir) if any, else
// UserDataPath(folder).
std::string ResolveUserDataPath(std::string_view fromCommandLine, std::string_view folder);

// <dataDir>/prefs.db
std::string PrefsPath(std::string_view dataDir);

}  // namespace eng
