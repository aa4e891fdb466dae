#include "LinkGraph.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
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
  if (n == "platform_desktop" || n == "shooter::platform_desktop") return Backend::Desktop;
  if (n.find("sdl2") != std::string::npos || n.find("libsdl") != std::string::npos) return Backend::Sdl;
  if (n.find("curl") != std::string::npos) return Backend::Curl;
  for (const char* lib : {"ffmpeg", "libavformat", "libavcodec", "libavutil", "libswscale"})
    if (n.find(lib) != std::string::npos) return Backend::Ffmpeg;
  return Backend::None;
}

}  // namespace

Graph ParseDot(const std::string& text) {
  static const std::regex node(R"re(^\s*"([^"]+)"\s*\[\s*label\s*=\s*"([^"]*)")re");
  static const std::regex edge(R"re(^\s*"([^"]+)"\s*->\s*"([^"]+)")re");
  std::map<std::string, std::string> label;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::istringstream in(text);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, m, edge)) {
      pairs.emplace_back(m[1], m[2]);
    } else if (std::regex_search(line, m, node)) {
      std::string l = m[2];
      label[m[1]] = l.substr(0, l.find("\\n"));
    }
  }
  Graph g;
  for (const auto& [id, name] : label) g.edges[name];
  for (const auto& [from, to] : pairs) {
    auto f = label.find(from), t = label.find(to);
    if (f != label.end() && t != label.end()) g.edges[f->second].insert(t->second);
  }
  return g;
}

std::set<std::string> DeclaredLibraries(const std::filesystem::path& root) {
  static const std::regex decl(R"(shooter_library\s*\(\s*NAME\s+([A-Za-z0-9_]+))");
  std::set<std::string> names;
  if (!std::filesystem::exists(root)) return names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().filename() != "CMakeLists.txt") continue;
    const std::string text = scan::ReadFile(e.path());
    for (std::sregex_iterator it(text.begin(), text.end(), decl), end; it != end; ++it) names.insert((*it)[1]);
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
      if (!seen.insert({name, underEngine}).second) return;
      path.push_back(name);
      const Backend b = BackendOf(name);
      if (b != Backend::None && !(b == Backend::Sdl && underEngine)) {
        std::string line;
        for (const auto& p : path) line += (line.empty() ? "" : " -> ") + p;
        found.push_back(line);
      } else if (auto it = graph.edges.find(name); it != graph.edges.end()) {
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
