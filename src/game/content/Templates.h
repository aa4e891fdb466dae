#pragma once
// Object templates the level files name, and the level files of the build.
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace game::content {

// Registers every component type level files may name.
void RegisterGameComponents();

// The template with that name, built on first use; null when unknown.
const eng::GameObject* FindTemplate(const std::string& name);
// Every name FindTemplate knows.
std::vector<std::string> TemplateNames();

struct LevelFile {
  std::string scene;  // scene name in the build list
  std::string file;   // file under assets/levels
};
// Build indices 1..33: two bonus scenes, the tutorial, normal levels 1-30.
const std::vector<LevelFile>& LevelFiles();

}  // namespace game::content
