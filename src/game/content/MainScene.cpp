#include "game/content/MainScene.h"

#include "engine/core/Engine.h"
#include "game/data/GameTables.h"
#include "game/data/PlayerDataManager.h"

namespace game::content {

bool BuildMainScene(const MainSceneConfig& config) {
  // Persistent data first: the game controller reads it when it is created.
  auto* data = eng::NewObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
  if (config.tables) data->UseTables(*config.tables);
  return true;
}

std::vector<eng::SceneEntry> BuildList(const MainSceneConfig& config) {
  std::vector<eng::SceneEntry> list;
  list.push_back({"Main", [config](eng::Scene&) { return BuildMainScene(config); }});
  return list;
}

}  // namespace game::content
