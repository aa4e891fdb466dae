#pragma once
// Builders of the breakable building templates. Each returns a new template
// root (kept in the engine's template store); Templates.cpp maps names to them.
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace game::content {

// "Building_A" .. "Building_H"; null for another name.
eng::GameObject* BuildBuilding(const std::string& name);
const std::vector<std::string>& BuildingNames();

}  // namespace game::content
