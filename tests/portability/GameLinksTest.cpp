// No game library may link a desktop backend: the game folders are what a
// phone or browser build takes unchanged, with its own backend in place of
// platform_desktop. The check asks CMake for the link graph of the tree as it
// stands (a fresh configure in a folder of its own, `--graphviz`), so a link
// added anywhere, directly or through another library, is seen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LinkGraph.h"
#include "SourceScan.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

TEST(GameLinks, NoGameLibraryLinksADesktopBackend) {
  const fs::path root = SHOOTER_SOURCE_DIR;
  const auto game = links::DeclaredLibraries(root / "src/game");
  const auto engine = links::DeclaredLibraries(root / "src/engine");
  // An empty walk (moved tree, wrong root) must not pass quietly.
  ASSERT_GT(game.size(), 10u);
  ASSERT_GT(engine.size(), 5u);

  TempDir dir;
  const std::string dot = dir / "graph/links.dot", log = dir / "cmake.log";
  fs::create_directories(dir.path / "graph");
  const std::string cmd =
      Quoted(SHOOTER_CMAKE_COMMAND) + " -S " + Quoted(root.string()) + " -B " + Quoted(dir / "build") + " -G " +
      Quoted(SHOOTER_CMAKE_GENERATOR) + " -DCMAKE_C_COMPILER=" + Quoted(SHOOTER_C_COMPILER) +
      " -DCMAKE_CXX_COMPILER=" + Quoted(SHOOTER_CXX_COMPILER) +
      " -DSHOOTER_BUILD_TESTS=OFF -DSHOOTER_BUILD_BENCH=OFF --graphviz=" + Quoted(dot) + " >" + Quoted(log) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "cmake failed:\n" << scan::ReadFile(log);
  const links::Graph graph = links::ParseDot(scan::ReadFile(dot));
  for (const auto& name : game) EXPECT_TRUE(graph.Has(name)) << name << " is not in CMake's link graph";
  ASSERT_TRUE(graph.Has("platform_desktop")) << "the desktop backend library is not in CMake's link graph";

  std::string list;
  for (const auto& l : links::BackendLinks(graph, game, engine)) list += "  " + l + "\n";
  EXPECT_TRUE(list.empty()) << "game libraries linking a desktop backend:\n" << list;
}

TEST(GameLinks, FlagsEveryPathToABackendButTheEnginesSdl) {
  // Node ids and labels as cmake --graphviz writes them.
  const std::string header = R"dot(digraph "shooter" {
    "node0" [ label = "game_core\n(shooter::game_core)", shape = octagon ];
    "node1" [ label = "game_ui\n(shooter::game_ui)", shape = octagon ];
    "node2" [ label = "engine_render\n(shooter::engine_render)", shape = octagon ];
    "node3" [ label = "PkgConfig::SDL2", shape = pentagon ];
    "node4" [ label = "platform_desktop\n(shooter::platform_desktop)", shape = octagon ];
    "node5" [ label = "CURL::libcurl", shape = septagon ];
    "node6" [ label = "PkgConfig::FFMPEG", shape = pentagon ];
    "node7" [ label = "platform_api\n(shooter::platform_api)", shape = octagon ];
    "node1" -> "node0"  // game_ui -> game_core
    "node0" -> "node7"  // game_core -> platform_api
    "node0" -> "node2" [ style = dotted ] // game_core -> engine_render
    "node2" -> "node3"  // engine_render -> PkgConfig::SDL2
)dot";
  struct Case {
    const char* edges;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {R"("node1" -> "node4" [ style = dotted ] // game_ui -> platform_desktop)", {"game_ui -> platform_desktop"}},
      {R"("node7" -> "node4"  // platform_api -> platform_desktop)",
       {"game_core -> platform_api -> platform_desktop", "game_ui -> game_core -> platform_api -> platform_desktop"}},
      {R"("node0" -> "node3"  // game_core -> PkgConfig::SDL2)",
       {"game_core -> PkgConfig::SDL2", "game_ui -> game_core -> PkgConfig::SDL2"}},
      {R"("node7" -> "node5"  // platform_api -> CURL::libcurl)",
       {"game_core -> platform_api -> CURL::libcurl", "game_ui -> game_core -> platform_api -> CURL::libcurl"}},
      // The engine's own SDL is allowed; FFmpeg under the engine is not.
      {R"("node2" -> "node6"  // engine_render -> PkgConfig::FFMPEG)",
       {"game_core -> engine_render -> PkgConfig::FFMPEG",
        "game_ui -> game_core -> engine_render -> PkgConfig::FFMPEG"}},
  };
  for (const auto& c : cases) {
    const links::Graph g = links::ParseDot(header + "    " + c.edges + "\n}\n");
    EXPECT_EQ(links::BackendLinks(g, {"game_core", "game_ui"}, {"engine_render"}), c.found) << c.edges;
  }
}

}  // namespace
