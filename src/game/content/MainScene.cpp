#include "game/content/MainScene.h"

#include "engine/core/Engine.h"
#include "game/data/GameTables.h"

namespace game::content {

bool BuildMainScene(const MainSceneConfig& config) {
  (void)config;
  eng::NewObject("Main");
  return true;
}

std::vector<eng::SceneEntry> BuildList(const MainSceneConfig& config) {
  std::vector<eng::SceneEntry> list;
  list.push_back({"Main", [config](eng::Scene&) { return BuildMainScene(config); }});
  return list;
}

}  // namespace game::content
