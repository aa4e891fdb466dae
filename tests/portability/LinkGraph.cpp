/*
 * Reads CMake's graphviz output into a graph of library names and walks it from each game library,
 * collecting the paths that end at a backend library. ParseDot yields the graph; DeclaredLibraries
 * collects library names from CMakeLists.txt files, in the form BackendLinks takes for its game
 * and engine sets. Those sets are matched to graph names by exact string, case included; only the
 * recognition of backends ignores case. No state is kept between calls.
 */
#include "LinkGraph.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

#include "SourceScan.h"

namespace links {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

enum class Backend { None, Desktop, Sdl, Curl, Ffmpeg };

Backend BackendOf(const std::string& name) {
  const std::string n = Lower(name);
  // The desktop platform must match in full, so a longer name that merely contains it is no
  // backend. The names below match as substrings, which also catches forms such as "SDL2::SDL2" or
  // a path ending in "libcurl.so".
  if (n == "platform_desktop" || n == "shooter::platform_desktop") return Backend::Desktop;
  if (n.find("sdl2") != std::string::npos || n.find("libsdl") != std::string::npos) return Backend::Sdl;
  if (n.find("curl") != std::string::npos) return Backend::Curl;
  for (const char* lib : {"ffmpeg", "libavformat", "libavcodec", "libavutil", "libswscale"})
    if (n.find(lib) != std::string::npos) return Backend::Ffmpeg;
  return Backend::None;
}

// The quoted word at `at` (moved past it); empty when there is none.
std::string Quoted(const std::string& line, size_t& at) {
  at = line.find_first_not_of(" \t", at);
  if (at == std::string::npos || line[at] != '"') return {};
  const size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return {};
  std::string word = line.substr(at + 1, end - at - 1);
  at = end + 1;
  return word;
}

}  // namespace

// Lines of the file: `"node3" [ label = "name\n(alias)", ... ];` and
// `"node3" -> "node7" [ style = dotted ] // comment`.
Graph ParseDot(const std::string& text) {
  // Links are kept by node id until the whole text is read, because an edge line may come before
  // the line that labels one of its nodes.
  std::map<std::string, std::string> label;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t at = 0;
    const std::string from = Quoted(line, at);
    if (from.empty()) continue;
    const size_t arrow = line.find_first_not_of(" \t", at);
    if (arrow != std::string::npos && line.compare(arrow, 2, "->") == 0) {
      at = arrow + 2;
      if (std::string to = Quoted(line, at); !to.empty()) pairs.emplace_back(from, to);
      // Leaves even when the second name is missing, so a label attribute on an edge is never
      // taken for the name of its first node.
      continue;
    }
    const size_t key = line.find("label", at);
    if (key == std::string::npos) continue;
    at = line.find('=', key);
    if (at == std::string::npos) continue;
    ++at;
    const std::string l = Quoted(line, at);
    // The file holds a backslash and an "n" as two characters, not a real line break:
    // `game_ui\n(shooter::game_ui)` gives "game_ui". A label without them is kept whole.
    label[from] = l.substr(0, l.find("\\n"));
  }
  Graph g;
  // Gives every labelled node an entry, so Has() is also true for a library that links nothing.
  for (const auto& [id, name] : label) g.edges[name];
  for (const auto& [from, to] : pairs) {
    auto f = label.find(from), t = label.find(to);
    // A link with an unlabelled end is dropped. Nodes sharing a name merge into one entry.
    if (f != label.end() && t != label.end()) g.edges[f->second].insert(t->second);
  }
  return g;
}

std::set<std::string> DeclaredLibraries(const std::filesystem::path& root) {
  std::set<std::string> names;
  if (!std::filesystem::exists(root)) return names;
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().filename() != "CMakeLists.txt") continue;
    const std::string text = scan::ReadFile(e.path());
    for (size_t at = text.find("shooter_library"); at != std::string::npos; at = text.find("shooter_library", at + 1)) {
      size_t p = text.find_first_not_of(" \t\n", at + 15);
      // 15 is the length of "shooter_library". A definition such as `function(shooter_library
      // ...)` is passed over here, since no "(" follows the word.
      if (p == std::string::npos || text[p] != '(') continue;
      p = text.find_first_not_of(" \t\n", p + 1);
      if (p == std::string::npos || text.compare(p, 4, "NAME") != 0) continue;
      p = text.find_first_not_of(" \t\n", p + 4);
      size_t end = p;
      while (end < text.size() && word(text[end])) ++end;
      // Nothing is added when no word follows NAME, as with `${name}` or at the end of the text.
      if (end > p) names.insert(text.substr(p, end - p));
    }
  }
  return names;
}

std::vector<std::string> BackendLinks(const Graph& graph, const std::set<std::string>& gameLibraries,
                                      const std::set<std::string>& engineLibraries) {
  std::vector<std::string> found;
  for (const std::string& start : gameLibraries) {
    // (library, reached through an engine library) pairs already walked.
    std::set<std::pair<std::string, bool>> seen;
    std::vector<std::string> path;
    std::function<void(const std::string&, bool)> walk = [&](const std::string& name, bool underEngine) {
      // The flag is part of the key because SDL is judged differently below an engine library, so
      // a library reached both ways is walked twice. The check also ends link cycles, and it
      // returns before the push, which keeps `path` balanced.
      if (!seen.insert({name, underEngine}).second) return;
      path.push_back(name);
      const Backend b = BackendOf(name);
      // With engine_core as an engine library, game_ui -> engine_core -> SDL2 passes but game_ui
      // -> SDL2 is reported; curl is reported either way. An allowed SDL node is still walked
      // further, while a reported one ends its path.
      if (b != Backend::None && !(b == Backend::Sdl && underEngine)) {
        std::string line;
        for (const auto& p : path) line += (line.empty() ? "" : " -> ") + p;
        found.push_back(line);
      } else if (auto it = graph.edges.find(name); it != graph.edges.end()) {
        // Once set, the flag holds for everything further down this path.
        const bool engine = underEngine || engineLibraries.count(name) > 0;
        for (const std::string& next : it->second) walk(next, engine);
      }
      path.pop_back();
    };
    walk(start, false);
  }
  return found;
}

}  // namespace links
