#pragma once
// The main scene (build index 0) and the game's build list.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace game {
struct GameTables;
}

namespace game::content {

struct MainSceneConfig {
  std::shared_ptr<GameTables> tables;
  std::string assetsDir;
  bool startupCover = true;  // false: no loading cover and no first app-open ad over the game
};

// Creates the objects of the main scene into the scene being built.
bool BuildMainScene(const MainSceneConfig& config);

// Scene 0 and the level scenes.
std::vector<eng::SceneEntry> BuildList(const MainSceneConfig& config);

}  // namespace game::content
