// The game folders are the part that must move to a phone unchanged: no file
// under src/game includes SDL, desktop GL or curl, or a header of the desktop
// backend, directly or through a platform header. The backend's headers are
// those under src/platform/desktop, and any platform header that itself
// includes SDL, curl or one of those. The check walks whatever folders
// src/game holds today; GameLinksTest checks the libraries' links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SourceScan.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// System headers that belong to the backend (engine and platform), never to
// game code.
bool IsBackendLibrary(const std::string& include) {
  for (const char* prefix : {"SDL", "GL/", "curl/", "X11/", "EGL/"})
    if (include.rfind(prefix, 0) == 0) return true;
  return false;
}

bool InDesktopBackend(const std::string& relative) { return relative.rfind("platform/desktop/", 0) == 0; }

// Why each platform header counts as a desktop implementation; headers not in
// the map are clean. src is the folder include paths are relative to.
std::map<std::string, std::string> DesktopPlatformHeaders(const fs::path& src) {
  std::map<std::string, std::vector<scan::Include>> includes;
  std::map<std::string, std::string> why;
  if (!fs::exists(src / "platform")) return why;
  for (const auto& file : scan::SourceFiles(src / "platform")) {
    if (file.extension() != ".h" && file.extension() != ".hpp") continue;
    const std::string rel = fs::relative(file, src).generic_string();
    includes[rel] = scan::Includes(scan::StripComments(scan::ReadFile(file)));
    if (InDesktopBackend(rel)) why[rel] = "is in the desktop backend";
  }
  // A header including a desktop one is desktop too; repeat until stable.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [header, incs] : includes) {
      if (why.count(header)) continue;
      for (const auto& inc : incs) {
        if (IsBackendLibrary(inc.target)) {
          why[header] = "includes " + inc.target;
        } else if (auto it = why.find(inc.target); it != why.end()) {
          why[header] = "includes " + inc.target + ", which " + it->second;
        } else {
          continue;
        }
        grew = true;
        break;
      }
    }
  }
  return why;
}

// Every offending include in the files under src/game, one line each.
std::vector<std::string> Violations(const fs::path& src) {
  const auto desktop = DesktopPlatformHeaders(src);
  std::vector<std::string> out;
  for (const auto& file : scan::SourceFiles(src / "game")) {
    const std::string where = fs::relative(file, src).generic_string() + ":";
    for (const auto& inc : scan::Includes(scan::StripComments(scan::ReadFile(file)))) {
      if (IsBackendLibrary(inc.target)) {
        out.push_back(where + std::to_string(inc.line) + " includes " + inc.target);
      } else if (auto it = desktop.find(inc.target); it != desktop.end()) {
        out.push_back(where + std::to_string(inc.line) + " includes " + inc.target + ", which " + it->second);
      }
    }
  }
  return out;
}

TEST(GameIncludes, GameFoldersStayOffDesktopApis) {
  const fs::path src = fs::path(SHOOTER_SOURCE_DIR) / "src";
  // An empty walk (moved tree, wrong root) must not pass quietly.
  ASSERT_GT(scan::SourceFiles(src / "game").size(), 50u);
  ASSERT_FALSE(DesktopPlatformHeaders(src).empty());
  const auto found = Violations(src);
  std::string list;
  for (const auto& l : found) list += "  " + l + "\n";
  EXPECT_TRUE(found.empty()) << "game code reaching the desktop backend:\n" << list;
  // Outside desktop/ a platform header is one the game may include: none of
  // them may reach the backend.
  std::string leaks;
  for (const auto& [header, why] : DesktopPlatformHeaders(src))
    if (!InDesktopBackend(header)) leaks += "  " + header + " " + why + "\n";
  EXPECT_TRUE(leaks.empty()) << "platform headers outside desktop/ reaching the backend:\n" << leaks;
}

TEST(GameIncludes, FlagsDesktopIncludesAnywhereUnderGame) {
  struct Case {
    const char* file;  // under src/game
    const char* code;
    bool flagged;
  };
  const std::vector<Case> cases = {
      {"actors/monsters/Vezor.cpp", "#include <SDL.h>\n", true},
      {"flow/Flow.cpp", "#  include \"SDL2/SDL_events.h\"\n", true},
      {"ui/Screen.h", "#include <SDL_video.h>\n", true},
      {"services/Http.cpp", "#include <curl/curl.h>\n", true},
      {"level/Level.cpp", "#include \"platform/desktop/DesktopAnalytics.h\"\n", true},
      {"core/Buzz.cpp", "#include \"platform/desktop/store/SdlVibration.h\"\n", true},
      {"ads/Ads.cpp", "#include \"platform/Services.h\"\n", true},          // pulls in a desktop header
      {"ads/Ads2.cpp", "#include \"platform/Window.h\"\n", true},           // includes SDL itself
      {"ads/Ads3.cpp", "#include \"platform/DesktopLooking.h\"\n", false},  // the name alone says nothing
      {"data/Clean.cpp", "#include \"platform/Platform.h\"\n#include <vector>\n", false},
      {"data/Commented.cpp", "// #include <SDL.h>\n/* #include \"platform/desktop/DesktopAnalytics.h\" */\n", false},
      {"data/Text.cpp", "const char* s = \"#include <SDL.h>\";\n", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path src = dir.path / "src";
    fs::create_directories(src / "platform" / "desktop" / "store");
    std::ofstream(src / "platform" / "desktop" / "DesktopAnalytics.h") << "#pragma once\n";
    std::ofstream(src / "platform" / "desktop" / "store" / "SdlVibration.h") << "#pragma once\n";
    std::ofstream(src / "platform" / "DesktopLooking.h") << "#pragma once\n";
    std::ofstream(src / "platform" / "Services.h") << "#include \"platform/desktop/DesktopAnalytics.h\"\n";
    std::ofstream(src / "platform" / "Window.h") << "#include <SDL.h>\n";
    std::ofstream(src / "platform" / "Platform.h") << "#include <memory>\n";
    fs::path file = src / "game" / c.file;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << c.code;
    EXPECT_EQ(!Violations(src).empty(), c.flagged) << c.file << ": " << c.code;
  }
}

}  // namespace
