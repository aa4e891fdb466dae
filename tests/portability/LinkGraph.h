#pragma once
// The libraries' link graph as CMake itself sees it (the dot file written by
// `cmake --graphviz`), and the one question the portability check asks of
// it: which game library reaches a desktop backend library.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace links {

struct Graph {
  // Target or library name (a node's label up to its first line break) to
  // the names it links, public and private alike.
  std::map<std::string, std::set<std::string>> edges;
  bool Has(const std::string& name) const { return edges.count(name) > 0; }
};

// Reads a graphviz file as `cmake --graphviz` writes it; empty on a file
// that is not one.
Graph ParseDot(const std::string& text);

// The names of the libraries a folder's CMakeLists.txt files declare with
// shooter_library(NAME ...), recursively.
std::set<std::string> DeclaredLibraries(const std::filesystem::path& root);

// Every link path from a game library to the desktop platform, curl or
// FFmpeg, and to SDL except through an engine library (the engine stands on
// SDL on every platform), as "game_ui -> game_promo -> platform_desktop".
std::vector<std::string> BackendLinks(const Graph& graph, const std::set<std::string>& gameLibraries,
                                      const std::set<std::string>& engineLibraries);

}  // namespace links
